#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "files/regular_file.h"
#include "image/byte_buffer.h"
#include "image/image_codec.h"
#include "image/image_format.h"
#include "image/photo_errors.h"
#include "model/outcome.h"

namespace luia {

// No photo that the decoders accept needs a larger file: 8 bytes for each of
// the most pixels accepted (16-bit RGBA stored without compression), and
// room for what a file holds beside its pixels.
inline constexpr std::uint64_t MAX_PHOTO_FILE_BYTES = std::uint64_t{MAX_IMAGE_PIXELS} * 8 + (std::uint64_t{64} << 20);

// The first bytes of a photo read before the rest: every decoder's header,
// with the metadata in front of it, fits in them for all but odd files.
inline constexpr std::size_t PHOTO_HEAD_BYTES = std::size_t{1} << 20;

// Called with a photo's memory need once its first bytes are read, before
// the rest is read and its pixels decoded; it may wait.
using AdmitPhoto = std::function<void(std::size_t need_bytes)>;

// The memory need of a photo whose header lies beyond its first bytes: more
// than any budget, so that it runs alone.
inline constexpr std::size_t UNKNOWN_PHOTO_NEED = std::numeric_limits<std::size_t>::max() / 4;

// An open photo whose format is known; nothing else of it is read yet.
struct PhotoFile {
    RegularFile file;
    ImageFormat format = ImageFormat::none;
    bool from_signature = false;  // else from the name's extension, or none
    PhotoLeads leads;             // what its failures' texts say it was read for
};

// Opens a photo without waiting (a pipe or device at its path is refused,
// never read) and recognises the format from the first bytes, with the
// name's extension as fallback. Its failures, and those of the reads below,
// lead with the texts of leads.
Outcome<PhotoFile> open_photo_file(const std::filesystem::path& path, const PhotoLeads& leads);

// Refuses a file larger than any photo, from its size alone.
Status check_photo_file_size(const PhotoFile& photo);

// What the first bytes tell of a photo: its header, or none when the
// header lies beyond them, and its orientation (when the header is known).
// A JPEG's come from its file as the decoder reads it, wherever they lie
// (its codec reads the header from the file).
struct PhotoHead {
    std::optional<ImageInfo> info;
    int orientation = 1;
    FileBytes bytes;  // the first bytes, in the buffer they were read into; none of a JPEG
};

// The first bytes that read_photo_head reads, into buffer.
Outcome<FileBytes> read_photo_start(const PhotoFile& photo, ByteBuffer& buffer);

// Reads the first bytes into buffer. Fails when they show that the photo
// cannot be decoded: a file larger than any photo, no decoder for the
// format, a header that the decoder refuses, an image above the limit or a
// file too short for its pixels.
Outcome<PhotoHead> read_photo_head(const PhotoFile& photo, ByteBuffer& buffer);

}  // namespace luia
