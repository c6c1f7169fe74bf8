#include "thumbnail/thumbnail_image.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/photo_extensions.h"
#include "export/byte_buffer.h"
#include "export/cmyk_pixels.h"
#include "export/exif_orientation.h"
#include "export/image_format.h"
#include "export/jpeg_encoder.h"
#include "export/orientation.h"
#include "export/turbojpeg_handle.h"
#include "model/ascii_case.h"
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
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    if (tjDecompress2(tj.get(), file.data(), static_cast<unsigned long>(file.size()), image.pixels.data(),
                      static_cast<int>(image.width), 0, static_cast<int>(image.height), cmyk ? TJPF_CMYK : TJPF_RGBA,
                      0) != 0 &&
        tjGetErrorCode(tj.get()) == TJERR_FATAL)
        return fail(std::string(tjGetErrorStr2(tj.get())));
    if (cmyk) cmyk_row_to_rgba(image.pixels.data(), image.width * image.height, jpeg_inks_inverted(file));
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

// Scaled so that the shorter side is exactly `short_side`, the longer in proportion.
DecodedImage reduced(DecodedImage image, int short_side) {
    const std::size_t shorter = shorter_side(image.width, image.height), target = static_cast<std::size_t>(short_side);
    if (shorter <= target) return image;
    DecodedImage small;
    small.width = std::max<std::size_t>(1, (image.width * target + shorter / 2) / shorter);
    small.height = std::max<std::size_t>(1, (image.height * target + shorter / 2) / shorter);
    small.pixels.resize(small.width * small.height * 4);
    reduce_image(image.view(), small.view());
    return small;
}

Outcome<Thumbnail> decoded_thumbnail(ImageFormat format, FileBytes file, int short_side) {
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

Thumbnail file_itself(FileBytes file, ImageFormat format) {
    return Thumbnail{std::string(file.begin(), file.end()), format_media_type(format)};
}

}  // namespace

Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side) {
    ImageFormat format = format_from_signature(file.first(std::min<std::size_t>(file.size(), 16)));
    if (format == ImageFormat::none) format = format_from_extension(name);
    if (format == ImageFormat::gif) return file_itself(file, format);
    auto thumbnail = decoded_thumbnail(format, file, short_side);
    // The web view may still draw what the decoders here refuse, unless the
    // header promises more pixels than any photo has.
    std::string extension = name.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    if (!thumbnail && is_previewable_photo_extension(ascii_lower(extension)) &&
        !header_above_pixel_limit(format, file))
        return file_itself(file, format);
    return thumbnail;
}

}  // namespace luia
