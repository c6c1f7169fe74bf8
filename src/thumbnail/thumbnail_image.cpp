#include "thumbnail/thumbnail_image.h"

#include <algorithm>
#include <string>
#include <vector>

#include "export/byte_buffer.h"
#include "export/exif_orientation.h"
#include "export/image_format.h"
#include "export/jpeg_encoder.h"
#include "export/orientation.h"
#include "export/turbojpeg_handle.h"
#include "thumbnail/box_reduce.h"

namespace luia {
namespace {

struct DecodedImage {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0;
    std::size_t height = 0;

    RgbaView view() { return {pixels.data(), width, height}; }
};

std::size_t shorter_side(std::size_t width, std::size_t height) { return std::min(width, height); }

// The strongest of the decoder's reductions (1/8 .. 1/1) whose image still
// has a shorter side of at least `short_side`; the IDCT does the scaling.
tjscalingfactor jpeg_scale_for(int width, int height, int short_side) {
    tjscalingfactor best{1, 1};
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom || f.num * best.denom >= best.num * f.denom) continue;
        if (std::min(TJSCALED(width, f), TJSCALED(height, f)) >= short_side) best = f;
    }
    return best;
}

// A damaged stream fails; warnings (a file cut short) keep what decoded, as
// the web view itself would draw it.
Outcome<DecodedImage> decode_jpeg_scaled(FileBytes file, int short_side) {
    TjHandle tj(tjInitDecompress());
    if (!tj) return fail(std::string(tjGetErrorStr2(nullptr)));
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), file.data(), static_cast<unsigned long>(file.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    if (width <= 0 || height <= 0 || static_cast<std::size_t>(width) > MAX_EXPORT_PIXELS / height)
        return fail("the image size is out of range");
    const tjscalingfactor scale = jpeg_scale_for(width, height, short_side);
    DecodedImage image;
    image.width = static_cast<std::size_t>(TJSCALED(width, scale));
    image.height = static_cast<std::size_t>(TJSCALED(height, scale));
    image.pixels.resize(image.width * image.height * 4);
    if (tjDecompress2(tj.get(), file.data(), static_cast<unsigned long>(file.size()), image.pixels.data(),
                      static_cast<int>(image.width), 0, static_cast<int>(image.height), TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(tj.get()) == TJERR_FATAL)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    return image;
}

Outcome<DecodedImage> decode_full(ImageFormat format, FileBytes file) {
    const auto info = read_image_header(format, file);
    if (!info) return fail(info.error());
    DecodedImage image;
    image.width = info->width;
    image.height = info->height;
    image.pixels.resize(image.width * image.height * 4);
    if (auto decoded = decode_image(format, file, *info, image.pixels.data()); !decoded) return fail(decoded.error());
    return image;
}

struct Size {
    std::size_t width = 0;
    std::size_t height = 0;
};

// The decoded size: a JPEG comes from the decoder already reduced.
Size decoded_size(ImageFormat format, const ImageInfo& info, int short_side) {
    if (format != ImageFormat::jpeg) return {info.width, info.height};
    const int width = static_cast<int>(info.width), height = static_cast<int>(info.height);
    const tjscalingfactor scale = jpeg_scale_for(width, height, short_side);
    return {static_cast<std::size_t>(TJSCALED(width, scale)), static_cast<std::size_t>(TJSCALED(height, scale))};
}

// The shorter side exactly `short_side`, the longer in proportion; never enlarged.
Size reduced_size(Size image, int short_side) {
    const std::size_t shorter = shorter_side(image.width, image.height), target = static_cast<std::size_t>(short_side);
    if (shorter <= target) return image;
    return {std::max<std::size_t>(1, (image.width * target + shorter / 2) / shorter),
            std::max<std::size_t>(1, (image.height * target + shorter / 2) / shorter)};
}

DecodedImage reduced(DecodedImage image, int short_side) {
    const Size size = reduced_size({image.width, image.height}, short_side);
    if (size.width == image.width && size.height == image.height) return image;
    DecodedImage small;
    small.width = size.width;
    small.height = size.height;
    small.pixels.resize(small.width * small.height * 4);
    reduce_image(image.view(), small.view());
    return small;
}

Outcome<Thumbnail> make_thumbnail_of_format(ImageFormat format, FileBytes file, int short_side) {
    if (format == ImageFormat::gif) return Thumbnail{std::string(file.begin(), file.end()), "image/gif"};

    auto decoded = format == ImageFormat::jpeg ? decode_jpeg_scaled(file, short_side) : decode_full(format, file);
    if (!decoded) return fail(decoded.error());
    DecodedImage image = reduced(std::move(*decoded), short_side);

    const int orientation = read_orientation(format, file).value_or(1);
    const RgbaView shape = upright_view(orientation, image.view());
    ByteBuffer spare;
    const RgbaView upright{spare.reserve(shape.width * shape.height * 4), shape.width, shape.height};
    if (!upright.pixels) return fail("out of memory");
    copy_upright_rows(orientation, image.view(), 0, upright);
    JpegBuffer jpeg;
    const auto encoded = encode_jpeg(upright, THUMBNAIL_JPEG_QUALITY, jpeg);
    if (!encoded) return fail(encoded.error());
    return Thumbnail{std::string(encoded->begin(), encoded->end()), "image/jpeg"};
}

}  // namespace

Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side) {
    ImageFormat format = format_from_signature(file.first(std::min<std::size_t>(file.size(), 16)));
    if (format == ImageFormat::none) format = format_from_extension(name);
    return make_thumbnail_of_format(format, file, short_side);
}

std::size_t thumbnail_memory_need(const PhotoFile& photo, const PhotoHead& head, int short_side) {
    if (!head.info) return UNKNOWN_PHOTO_NEED;
    const Size decoded = decoded_size(photo.format, *head.info, short_side);
    const Size small = reduced_size(decoded, short_side);
    // The reduced image, its upright copy and the encoder's output (less than
    // the pixels' bytes at this quality).
    const std::size_t copies = small.width * small.height * 4 * 3;
    return static_cast<std::size_t>(photo.file.size) + decoded.width * decoded.height * 4 + head.info->decoder_bytes +
           copies;
}

Outcome<Thumbnail> make_file_thumbnail(const PhotoFile& photo, int short_side, const AdmitPhoto& admit) {
    ByteBuffer buffer;
    std::size_t need = 0;
    if (photo.format == ImageFormat::gif) {
        // Answered as the file: its bytes and their copy.
        if (auto checked = check_photo_file_size(photo); !checked) return fail(checked.error());
        need = static_cast<std::size_t>(photo.file.size) * 2;
    } else {
        auto head = read_photo_head(photo, buffer);
        if (!head) return fail(head.error());
        need = thumbnail_memory_need(photo, *head, short_side);
    }
    if (admit) admit(need);
    const auto bytes = read_photo_bytes(photo, buffer);
    if (!bytes) return fail(bytes.error());
    return make_thumbnail_of_format(photo.format, *bytes, short_side);
}

}  // namespace luia
