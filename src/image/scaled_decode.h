#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image_codec.h"
#include "image/image_format.h"
#include "image/rgba_view.h"
#include "model/outcome.h"

namespace luia {

// An 8-bit RGBA image that owns its pixels.
struct DecodedImage {
    std::vector<std::uint8_t> pixels;
    std::size_t width = 0;
    std::size_t height = 0;

    RgbaView view() { return {pixels.data(), width, height}; }
};

// The whole image at its own size, or the decoder's text.
Outcome<DecodedImage> decode_whole_image(ImageFormat format, FileBytes file);

// An image in memory at the strongest of its decoder's reductions (a JPEG's
// 1/8 .. 1/1, the IDCT doing the scaling) whose image still has a shorter
// side of at least `short_side`; any other format whole. A damaged JPEG stream fails; warnings (a
// file cut short) keep what decoded, as the web view itself would draw it.
Outcome<DecodedImage> decode_scaled_image(ImageFormat format, FileBytes file, int short_side);

}  // namespace luia
