#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image_decoders.h"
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

// The size of decode_scaled_image's image of a photo with this header.
ImageSize scaled_image_size(ImageFormat format, const ImageInfo& info, int short_side);

// The whole image at its own size, or the decoder's text.
Outcome<DecodedImage> decode_whole_image(ImageFormat format, FileBytes file);

// A JPEG at the strongest of the decoder's reductions (1/8 .. 1/1) whose
// image still has a shorter side of at least `short_side`, the IDCT doing the
// scaling; any other format whole. A damaged JPEG stream fails; warnings (a
// file cut short) keep what decoded, as the web view itself would draw it.
Outcome<DecodedImage> decode_scaled_image(ImageFormat format, FileBytes file, int short_side);

// decode_scaled_image of a JPEG read from its file as the decoder asks, never held whole.
Outcome<DecodedImage> decode_scaled_jpeg_file(const RegularFile& file, int short_side);

}  // namespace luia
