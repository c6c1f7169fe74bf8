#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "export/pipeline_constants.h"
#include "export/pixel_stages.h"
#include "image/rgba_view.h"
#include "model/manual_settings.h"

namespace luia {

// The look of one photo of a given width, made once before its first row:
// the constants and, per column, the parts of the studio masks
// (ColumnPosition, one array per field; empty when the effects are off).
struct PixelLook {
    PipelineConstants constants;
    std::vector<float> column_u2, column_ex2, column_top;
};

PixelLook make_pixel_look(const ManualEditSettings& settings, std::size_t width);

// The rows first_row .. first_row + rows.height - 1 of an upright image that
// is image_height rows tall and as wide as the look.
struct RgbaStrip {
    RgbaView rows;
    std::size_t first_row = 0;
    std::size_t image_height = 0;
};

// Rewrites R, G and B of every pixel of the strip with the look; alpha keeps
// its value. Runs the fastest build that the processor supports, and nothing
// at all when the look leaves every pixel unchanged.
void render_export_pixels(RgbaStrip strip, const PixelLook& look);

// The whole image with the clamped settings.
void render_export_pixels(RgbaView image, const ManualEditSettings& settings);

// The builds of the pixel loop; all give the same bytes.
enum class PixelIsa { baseline, avx2, avx512 };
bool pixel_isa_supported(PixelIsa isa);
void render_export_pixels(RgbaStrip strip, const PixelLook& look, PixelIsa isa);
void render_export_pixels(RgbaView image, const ManualEditSettings& settings, PixelIsa isa);

}  // namespace luia
