#pragma once

#include <array>

#include "export/color_math.h"
#include "export/filter_params.h"
#include "model/manual_settings.h"

namespace luia {

inline constexpr int HSL_BAND_COUNT = 8;
// red, orange, yellow, green, aqua, blue, purple, magenta
inline constexpr std::array<float, HSL_BAND_COUNT> HSL_BAND_CENTRES = {0.f,   30.f,  60.f,  120.f,
                                                                       180.f, 240.f, 280.f, 320.f};

// Row-major 3 x 3 color matrix.
using ColorMatrix = std::array<float, 9>;

// Everything the pixel stages need that depends only on the settings,
// computed once per photo.
struct PipelineConstants {
    FilterParams filter;

    bool white_balance = false;
    float gain_r = 1.f, gain_g = 1.f, gain_b = 1.f;

    float shadows = 0.f, highlights = 0.f, whites = 0.f, blacks = 0.f;  // tone-region strengths
    bool tone_regions = false;                                          // some strength is not 0

    bool hue_rotation = false;
    ColorMatrix hue_matrix{};
    bool sepia = false;
    ColorMatrix sepia_matrix{};

    // Per band: hue value x 0.55, saturation / 100 x 0.6, luminance / 100 x 0.46.
    std::array<float, HSL_BAND_COUNT> band_hue{}, band_saturation{}, band_luminance{};
    std::array<bool, HSL_BAND_COUNT> band_adjusted{};  // some value of the band is not 0
    bool hsl_adjusted = false;                         // some band value is not 0

    Rgb tint_shadows{}, tint_midtones{}, tint_highlights{};
    float grade_shadows = 0.f, grade_midtones = 0.f, grade_highlights = 0.f;  // saturations / 100
    float color_balance = 0.f;
    bool grading = false;  // some grading saturation is above 0

    float studio = 0.f, background = 0.f, subject = 0.f, rim = 0.f, vignette = 0.f;
    bool effects = false;
};

PipelineConstants make_pipeline_constants(const ManualEditSettings& settings);

// True when the constants are those of the default look in every part that
// the stages read: every pixel then keeps its bytes, so the pass can be left
// out. The fields left unread then (the grading tints and balance, the
// matrices, the gains) only ever meet a strength of 0.
bool leaves_pixels_unchanged(const PipelineConstants& k);

}  // namespace luia
