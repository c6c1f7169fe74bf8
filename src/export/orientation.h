#pragma once

#include <optional>

#include "export/byte_buffer.h"
#include "export/pixel_pipeline.h"

namespace luia {

// Makes an RGBA image upright for its EXIF orientation (1..8; anything else
// is left alone). Flips and the half turn happen in place; the quarter turns
// and transpositions write into spare, whose image is then returned with
// width and height exchanged; nullopt when spare cannot grow.
std::optional<RgbaView> apply_orientation(int orientation, RgbaView image, ByteBuffer& spare);

}  // namespace luia
