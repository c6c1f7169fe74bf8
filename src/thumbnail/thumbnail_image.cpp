#include "thumbnail/thumbnail_image.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "image/byte_buffer.h"
#include "image/exif_orientation.h"
#include "image/image_format.h"
#include "image/jpeg_encoder.h"
#include "image/orientation.h"
#include "image/photo_extensions.h"
#include "image/photo_rows.h"
#include "image/scaled_decode.h"
#include "model/ascii_case.h"
#include "thumbnail/box_reduce.h"
#include "thumbnail/thumbnail_errors.h"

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

// The image reduced into small, or the image itself when it is not larger.
RgbaView reduced(RgbaView image, int short_side, std::vector<std::uint8_t>& small) {
    const ImageSize size = reduced_size({image.width, image.height}, short_side);
    if (size.width == image.width && size.height == image.height) return image;
    small.resize(size.width * size.height * 4);
    const RgbaView reduced_image{small.data(), size.width, size.height};
    reduce_image(image, reduced_image);
    return reduced_image;
}

// The decoded image reduced, turned upright and encoded; release frees the
// decoded pixels once a reduced copy holds the image.
template <typename Release>
Outcome<Thumbnail> encoded_thumbnail(RgbaView decoded, Release release, int orientation, int short_side) {
    std::vector<std::uint8_t> small;
    const RgbaView image = reduced(decoded, short_side, small);
    if (image.pixels != decoded.pixels) release();
    const RgbaView shape = upright_view(orientation, image);
    ByteBuffer spare;
    const RgbaView upright{spare.reserve(shape.width * shape.height * 4), shape.width, shape.height};
    if (!upright.pixels) return fail("out of memory");
    copy_upright_rows(orientation, image, 0, upright);
    JpegBuffer jpeg;
    const ThumbnailEncoding encoding = thumbnail_encoding(short_side);
    const auto encoded = encode_jpeg(upright, encoding.quality, jpeg, encoding.chroma);
    if (!encoded) return fail(encoded.error());
    return Thumbnail{std::string(encoded->begin(), encoded->end()), std::nullopt, "image/jpeg"};
}

Outcome<Thumbnail> decoded_thumbnail(ImageFormat format, FileBytes file, int short_side) {
    auto decoded = decode_scaled_image(format, file, short_side);
    if (!decoded) return fail(decoded.error());
    return encoded_thumbnail(
        decoded->view(), [&] { decoded->pixels = {}; }, read_orientation(format, file).value_or(1), short_side);
}

// The photo's rows read from its file, reduced by the decoder where it can.
Outcome<Thumbnail> file_thumbnail(const PhotoFile& photo, const PhotoHead& head, int short_side) {
    ByteBuffer file, pixels;
    auto rows = open_photo_rows(photo, head, {RowsUse::thumbnail, short_side}, file, pixels);
    if (!rows) return std::unexpected(rows.error());
    if (auto read = read_whole_rows(*rows, pixels); !read) return fail_with(photo.leads.open, read.error());
    file = {};
    auto thumbnail = encoded_thumbnail(rows->whole, [&] { pixels = {}; }, rows->orientation, short_side);
    if (!thumbnail) return fail_with(photo.leads.open, thumbnail.error());
    return thumbnail;
}

bool has_previewable_extension(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    return is_previewable_photo_extension(ascii_lower(extension));
}

ImageFormat thumbnail_format(FileBytes file, const std::filesystem::path& name) {
    const ImageFormat format = format_from_signature(file.first(std::min<std::size_t>(file.size(), 16)));
    return format == ImageFormat::none ? format_from_extension(name) : format;
}

// The file itself, for the web view to draw, when it is no larger than a photo.
Outcome<Thumbnail> file_itself(PhotoFile photo, std::unexpected<std::string> refusal) {
    if (photo.file.size > MAX_FILE_ANSWER_BYTES) return refusal;
    return Thumbnail{{}, std::move(photo.file), format_media_type(photo.format)};
}

// The web view may still draw what the decoders here refuse, unless the
// header promises more pixels than any photo has.
Outcome<Thumbnail> refused_thumbnail(PhotoFile photo, const std::filesystem::path& name,
                                     std::unexpected<std::string> refusal, ByteBuffer& buffer) {
    if (!has_previewable_extension(name)) return refusal;
    const auto start = read_photo_start(photo, buffer);
    if (!start || header_above_pixel_limit(photo.format, *start)) return refusal;
    return file_itself(std::move(photo), std::move(refusal));
}

}  // namespace

ThumbnailEncoding thumbnail_encoding(int short_side) {
    if (short_side < FULL_CHROMA_THUMBNAIL_SIDE) return {};
    return {FULL_CHROMA_THUMBNAIL_QUALITY, JpegChroma::full, FULL_CHROMA_THUMBNAIL_FORM};
}

Outcome<Thumbnail> make_thumbnail(FileBytes file, const std::filesystem::path& name, int short_side) {
    return decoded_thumbnail(thumbnail_format(file, name), file, short_side);
}

std::size_t thumbnail_memory_need(const PhotoFile& photo, const PhotoHead& head, int short_side) {
    const RowsNeed decode = photo_rows_need(photo, head, {RowsUse::thumbnail, short_side});
    if (!head.info) return decode.bytes;
    const ImageSize small = reduced_size(decode.size, short_side);
    // The reduced image, its upright copy and the encoder's output (less than
    // the pixels' bytes at this quality).
    const std::size_t copies = small.width * small.height * 4 * 3;
    return decode.bytes + copies;
}

Outcome<Thumbnail> make_file_thumbnail(PhotoFile photo, const std::filesystem::path& name, int short_side,
                                       const AdmitPhoto& admit) {
    if (!photo.from_signature)
        return fail_with(THUMBNAIL_PREPARE_FAILED, read_image_header(ImageFormat::none, FileBytes{}).error());
    if (auto checked = check_photo_file_size(photo); !checked) return fail(checked.error());
    if (photo.format == ImageFormat::gif)
        return file_itself(std::move(photo), fail_with(THUMBNAIL_PREPARE_FAILED,
                                                       read_image_header(ImageFormat::gif, FileBytes{}).error()));
    ByteBuffer buffer;
    // A head the decoders refuse is never decoded: only the file can answer.
    auto head = read_photo_head(photo, buffer);
    if (!head) return refused_thumbnail(std::move(photo), name, fail(head.error()), buffer);
    if (admit) admit(thumbnail_memory_need(photo, *head, short_side));
    auto thumbnail = file_thumbnail(photo, *head, short_side);
    if (thumbnail) return thumbnail;
    return refused_thumbnail(std::move(photo), name, fail(thumbnail.error()), buffer);
}

}  // namespace luia
