#include "thumbnail/thumbnail_image.h"

#include <algorithm>
#include <optional>
#include <string>

#include "catalogue/photo_extensions.h"
#include "image/byte_buffer.h"
#include "image/exif_orientation.h"
#include "image/image_format.h"
#include "image/jpeg_encoder.h"
#include "image/orientation.h"
#include "image/scaled_decode.h"
#include "model/ascii_case.h"
#include "thumbnail/box_reduce.h"

namespace luia {
namespace {

std::size_t shorter_side(std::size_t width, std::size_t height) { return std::min(width, height); }

// The shorter side exactly `short_side`, the longer in proportion; never enlarged.
ImageSize reduced_size(ImageSize image, int short_side) {
    const std::size_t shorter = shorter_side(image.width, image.height), target = static_cast<std::size_t>(short_side);
    if (shorter <= target) return image;
    return {std::max<std::size_t>(1, (image.width * target + shorter / 2) / shorter),
            std::max<std::size_t>(1, (image.height * target + shorter / 2) / shorter)};
}

DecodedImage reduced(DecodedImage image, int short_side) {
    const ImageSize size = reduced_size({image.width, image.height}, short_side);
    if (size.width == image.width && size.height == image.height) return image;
    DecodedImage small;
    small.width = size.width;
    small.height = size.height;
    small.pixels.resize(small.width * small.height * 4);
    reduce_image(image.view(), small.view());
    return small;
}

Outcome<Thumbnail> decoded_thumbnail(ImageFormat format, FileBytes file, int short_side) {
    auto decoded = decode_scaled_image(format, file, short_side);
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

bool has_previewable_extension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return is_previewable_photo_extension(ascii_lower(extension));
}

Thumbnail file_itself(FileBytes file, ImageFormat format) {
    return Thumbnail{std::string(file.begin(), file.end()), format_media_type(format)};
}

ImageFormat thumbnail_format(FileBytes file, const std::filesystem::path& name) {
    const ImageFormat format = format_from_signature(file.first(std::min<std::size_t>(file.size(), 16)));
    return format == ImageFormat::none ? format_from_extension(name) : format;
}

// The web view may still draw what the decoders here refuse, unless the
// header promises more pixels than any photo has.
Outcome<Thumbnail> refused_thumbnail(FileBytes file, const std::filesystem::path& name, std::string error) {
    const ImageFormat format = thumbnail_format(file, name);
    if (has_previewable_extension(name) && !header_above_pixel_limit(format, file)) return file_itself(file, format);
    return fail(std::move(error));
}

}  // namespace

Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side) {
    const ImageFormat format = thumbnail_format(file, name);
    if (format == ImageFormat::gif) return file_itself(file, format);
    auto thumbnail = decoded_thumbnail(format, file, short_side);
    if (!thumbnail) return refused_thumbnail(file, name, thumbnail.error());
    return thumbnail;
}

std::size_t thumbnail_memory_need(const PhotoFile& photo, const PhotoHead& head, int short_side) {
    if (!head.info) return UNKNOWN_PHOTO_NEED;
    const ImageSize decoded = scaled_image_size(photo.format, *head.info, short_side);
    const ImageSize small = reduced_size(decoded, short_side);
    // The reduced image, its upright copy and the encoder's output (less than
    // the pixels' bytes at this quality).
    const std::size_t copies = small.width * small.height * 4 * 3;
    return static_cast<std::size_t>(photo.file.size) + decoded.width * decoded.height * 4 + head.info->decoder_bytes +
           copies;
}

Outcome<Thumbnail> make_file_thumbnail(const PhotoFile& photo, const std::filesystem::path& name, int short_side,
                                       const AdmitPhoto& admit) {
    if (auto checked = check_photo_file_size(photo); !checked) return fail(checked.error());
    // A photo answered as the file holds its bytes and their copy.
    std::size_t need = static_cast<std::size_t>(photo.file.size) * 2;
    ByteBuffer buffer;
    // A head the decoders refuse is never decoded: only the file can answer.
    std::optional<std::string> refused;
    if (photo.format != ImageFormat::gif) {
        auto head = read_photo_head(photo, buffer);
        if (head) need = thumbnail_memory_need(photo, *head, short_side);
        else if (!has_previewable_extension(name)) return fail(head.error());
        else refused = head.error();
    }
    if (admit) admit(need);
    const auto bytes = read_photo_bytes(photo, buffer);
    if (!bytes) return fail(bytes.error());
    if (refused) return refused_thumbnail(*bytes, name, std::move(*refused));
    return make_thumbnail(*bytes, name, short_side);
}

}  // namespace luia
