#pragma once

#include <cstdint>
#include <vector>

#include "image/image_format.h"
#include "model/manual_settings.h"

// The export of one photo file as plain whole-image steps: decode the whole
// image, turn it upright into a second image, render every pixel with
// render_pixel, encode it with TurboJPEG in one call. The renderer's strips
// must give exactly these bytes.

namespace luia::testing {

std::vector<std::uint8_t> whole_image_export(const std::vector<std::uint8_t>& file, ImageFormat format,
                                             const ManualEditSettings& settings);

}  // namespace luia::testing
