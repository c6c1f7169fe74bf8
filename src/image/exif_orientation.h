#pragma once

#include <cstdint>
#include <span>

#include "image/image_format.h"
#include "image/image_source.h"
#include "model/outcome.h"

namespace luia {

// EXIF orientation values 1..8; 1 (no transformation) when the file records
// none or an unreadable one. Fails only when the file's EXIF block itself is
// cut short.
// The file is read where the EXIF block lies, or is bytes in memory.
Outcome<int> read_orientation(ImageFormat format, std::span<const std::uint8_t> file);
Outcome<int> read_orientation(ImageFormat format, const ImageSource& file);

// The orientation tag of a TIFF structure (the body of an EXIF block), or 1.
int tiff_orientation(std::span<const std::uint8_t> tiff);

}  // namespace luia
