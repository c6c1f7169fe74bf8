#pragma once

#include <cstddef>
#include <cstdint>

#include "model/manual_settings.h"

namespace luia {

// An 8-bit RGBA image in memory that someone else owns: rows top to bottom,
// pixels left to right, channels R, G, B, A, no padding.
struct RgbaView {
    std::uint8_t* pixels = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
};

// Rewrites R, G and B of every pixel with the look of the clamped settings;
// alpha keeps its value. Runs the fastest build that the processor supports.
void render_export_pixels(RgbaView image, const ManualEditSettings& settings);

// The builds of the pixel loop; all give the same bytes.
enum class PixelIsa { baseline, avx2, avx512 };
bool pixel_isa_supported(PixelIsa isa);
void render_export_pixels(RgbaView image, const ManualEditSettings& settings, PixelIsa isa);

}  // namespace luia
