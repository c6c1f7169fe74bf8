#pragma once

#include <filesystem>

#include "image/byte_buffer.h"
#include "image/image_decoders.h"
#include "image/image_format.h"
#include "model/outcome.h"

namespace luia {

struct PhotoFile {
    ImageFormat format = ImageFormat::none;
    FileBytes bytes;  // inside the buffer given to read_photo_file
};

// Opens a photo without waiting (a pipe or device at its path is refused,
// never read), recognises the format from the first bytes with the name's
// extension as fallback, and reads the whole file into buffer.
Outcome<PhotoFile> read_photo_file(const std::filesystem::path& path, ByteBuffer& buffer);

}  // namespace luia
