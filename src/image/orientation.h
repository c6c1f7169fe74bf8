#pragma once

#include <cstddef>

#include "image/rgba_view.h"

namespace luia {

// EXIF orientations 1..8; any other value counts as 1 (no transformation).

// Width and height of the upright picture: exchanged for 5 to 8.
RgbaView upright_view(int orientation, RgbaView stored);

// True for 1 and 2, whose upright rows are the stored rows in their order
// (2 mirrored), so that they can be made while the image is decoded.
bool keeps_row_order(int orientation);

// Mirrors every row of the view in place.
void mirror_rows(RgbaView image);

// Copies the upright rows first_row .. first_row + strip.height - 1 of the
// whole stored image into strip (as wide as the upright picture).
void copy_upright_rows(int orientation, RgbaView stored, std::size_t first_row, RgbaView strip);

}  // namespace luia
