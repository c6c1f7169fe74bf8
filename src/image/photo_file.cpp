/*
 * Opens a photo file, names its format and reads its header and EXIF orientation. open_photo_file
 * comes first: it takes the format from the signature in the first 16 bytes, or else from the
 * path's extension. read_photo_head then checks the file size and reads the header, either through
 * a codec that reads the file itself or from a head of at most PHOTO_HEAD_BYTES kept in the
 * caller's ByteBuffer. Each failure puts one of the caller's lead texts in front of the underlying
 * error.
 */
#include "image/photo_file.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "image/exif_orientation.h"
#include "image/orientation.h"
#include "image/photo_errors.h"

namespace luia {
namespace {

// The first count bytes of the file into buffer.
Outcome<FileBytes> read_first(const PhotoFile& photo, std::size_t count, ByteBuffer& buffer) {
    // A count of 0, an empty file, still asks for one byte. The read may return fewer bytes than
    // counted, and the span holds only those.
    std::uint8_t* data = buffer.reserve(std::max<std::size_t>(count, 1));
    if (!data) return fail_with(photo.leads.prepare, OUT_OF_MEMORY);
    const ssize_t read = read_file_at(photo.file.fd.get(), 0, data, count);
    if (read < 0) return fail_with(photo.leads.prepare, errno_text(errno));
    return FileBytes(data, static_cast<std::size_t>(read));
}

// A header read from the file as the decoder asks, wherever it lies, with
// the orientation the decoder read beside it: nothing of the file is held.
Outcome<PhotoHead> read_head_from_file(const PhotoFile& photo, const ImageCodec& codec) {
    auto info = codec.read_header(ImageSource(photo.file));
    if (!info) return fail_with(photo.leads.prepare, info.error());
    if (auto counted = check_pixel_count(*info); !counted) return fail_with(photo.leads.prepare, counted.error());
    // A header that does not fit the file's size is reported under the open lead; the earlier
    // refusals go under the prepare lead.
    if (auto held = check_image_file_size(photo.format, *info, photo.file.size); !held)
        return fail_with(photo.leads.open, held.error());
    // No bytes are kept: the head's byte span is left empty.
    return PhotoHead{*info, info->orientation, {}};
}

}  // namespace

Outcome<PhotoFile> open_photo_file(const std::filesystem::path& path, const PhotoLeads& leads) {
    auto file = open_regular_file(path);
    if (!file) {
        if (file.error().step == FileStep::not_regular) return fail_with(leads.open, "the path is not a regular file");
        return fail_with(leads.open, errno_text(file.error().error));
    }
    std::uint8_t head[16];
    const ssize_t head_size = read_file_at(file->fd.get(), 0, head, sizeof head);
    // A file shorter than 16 bytes gives a shorter span; a read error uses the identify lead, not
    // the caller's.
    if (head_size < 0) return fail_with(IDENTIFY_FAILED, errno_text(errno));
    const ImageFormat signed_format = format_from_signature({head, static_cast<std::size_t>(head_size)});
    // A signature outranks the extension; the flag records which of the two named the format.
    if (signed_format != ImageFormat::none) return PhotoFile{std::move(*file), signed_format, true, leads};
    return PhotoFile{std::move(*file), format_from_extension(path), false, leads};
}

Status check_photo_file_size(const PhotoFile& photo) {
    if (photo.file.size <= MAX_PHOTO_FILE_BYTES) return {};
    return fail_with(photo.leads.prepare, "the file of " + std::to_string(photo.file.size) +
                                              " bytes is larger than any photo that can be decoded (" +
                                              std::to_string(MAX_PHOTO_FILE_BYTES) + " bytes)");
}

Outcome<FileBytes> read_photo_start(const PhotoFile& photo, ByteBuffer& buffer) {
    return read_first(photo, static_cast<std::size_t>(std::min<std::uint64_t>(photo.file.size, PHOTO_HEAD_BYTES)),
                      buffer);
}

Outcome<PhotoHead> read_photo_head(const PhotoFile& photo, ByteBuffer& buffer) {
    if (auto checked = check_photo_file_size(photo); !checked) return std::unexpected(checked.error());
    const ImageCodec* codec = image_codec(photo.format);
    if (codec && codec->header_from_file) return read_head_from_file(photo, *codec);
    const std::uint64_t size = photo.file.size;
    auto head = read_photo_start(photo, buffer);
    if (!head) return std::unexpected(head.error());
    // whole is true when the head holds the entire file, that is, a file of at most
    // PHOTO_HEAD_BYTES.
    const bool whole = head->size() == size;
    auto info = read_image_header(photo.format, *head);
    if (!info) {
        // When only part of the file was read and a codec exists, the header may lie past the
        // head. So only the bytes are returned, and the info keeps its default.
        if (whole || !codec) return fail_with(photo.leads.prepare, info.error());
        return PhotoHead{.bytes = *head};
    }
    if (auto held = check_image_file_size(photo.format, *info, size); !held)
        return fail_with(photo.leads.open, held.error());
    auto orientation = read_orientation(photo.format, *head);
    // Only a whole file's unreadable orientation is an error. From a cut head, orientation 6 is
    // taken, a quarter turn whose upright size swaps width and height.
    if (!orientation && whole) return fail_with(ORIENTATION_FAILED, orientation.error());
    // An EXIF block cut off by the end of the head: the photo may be turned.
    return PhotoHead{*info, orientation.value_or(6), *head};
}

}  // namespace luia
