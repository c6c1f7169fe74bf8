/*
 * Turns one set of manual edit settings into the constants the pixel stages read: white-balance
 * gains, tone strengths, hue and sepia matrices, per-band HSL shifts, grading tints and studio
 * strengths. Each group also gets a flag that lets the pixel loop skip its stage.
 * leaves_pixels_unchanged combines the flags to decide whether a photo needs a pixel pass at all.
 */
#include "export/pipeline_constants.h"

#include <algorithm>
#include <cmath>

namespace luia {
namespace {

// Hue-rotation matrix of the W3C Filter Effects feColorMatrix.
ColorMatrix hue_rotation_matrix(float degrees) {
    // Converts degrees to radians.
    const float radians = degrees * 0.017453292f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {0.213f + c * 0.787f - s * 0.213f, 0.715f - c * 0.715f - s * 0.715f, 0.072f - c * 0.072f + s * 0.928f,
            0.213f - c * 0.213f + s * 0.143f, 0.715f + c * 0.285f + s * 0.140f, 0.072f - c * 0.072f - s * 0.283f,
            0.213f - c * 0.213f - s * 0.787f, 0.715f - c * 0.715f + s * 0.715f, 0.072f + c * 0.928f + s * 0.072f};
}

// W3C sepia matrix of amount a: k x a off the diagonal, k x a + (1 - a) on it.
ColorMatrix sepia_matrix(float a) {
    constexpr ColorMatrix full = {0.393f, 0.769f, 0.189f, 0.349f, 0.686f, 0.168f, 0.272f, 0.534f, 0.131f};
    ColorMatrix m{};
    // i % 4 == 0 picks 0, 4 and 8, the diagonal of the row-major matrix. With a = 0.5, m[0] =
    // 0.393 x 0.5 + 0.5 = 0.6965; with a = 0 the result is the identity.
    for (int i = 0; i < 9; ++i) m[i] = i % 4 == 0 ? full[i] * a + (1.f - a) : full[i] * a;
    return m;
}

// A tint in the setting's hue at saturation 0.85 and lightness 0.5.
Rgb grading_tint(std::int64_t hue, bool enabled) { return hsl_to_rgb(setting_value(hue, enabled), 0.85f, 0.5f); }

}  // namespace

PipelineConstants make_pipeline_constants(const ManualEditSettings& s) {
    const ManualEnabledSettings& on = s.enabled;
    PipelineConstants k;
    k.filter = compute_filter_params(s);

    const float t = setting_value(s.temperature, on.temperature) / 100.f;
    const float n = setting_value(s.tint, on.tint) / 100.f;
    // The flag uses EPS, but the gains are computed anyway. t = 0.5 and n = 0 give gains of 1.16,
    // 0.97 and 0.82.
    k.white_balance = std::abs(t) > EPS || std::abs(n) > EPS;
    k.gain_r = 1.f + 0.32f * t + 0.16f * n;
    k.gain_g = 1.f - 0.06f * std::abs(t) - 0.28f * n;
    k.gain_b = 1.f - 0.36f * t + 0.16f * n;

    k.shadows = setting_value(s.shadows, on.shadows) / 100.f * 0.42f;
    k.highlights = setting_value(s.highlights, on.highlights) / 100.f * 0.36f;
    k.whites = setting_value(s.whites, on.whites) / 100.f * 0.34f;
    k.blacks = setting_value(s.blacks, on.blacks) / 100.f * 0.42f;
    // Compared with 0 exactly, because only then can stage 2 be replaced by the plain clamp.
    k.tone_regions = k.shadows != 0.f || k.highlights != 0.f || k.whites != 0.f || k.blacks != 0.f;

    k.hue_rotation = std::abs(k.filter.hue_degrees) > EPS;
    // Both matrices are built even when their flag is off; the stages read them only when it is
    // on.
    k.hue_matrix = hue_rotation_matrix(k.filter.hue_degrees);
    k.sepia = k.filter.sepia > 0.f;
    // The amount is capped at 1 for the matrix, while the flag reads the uncapped value.
    k.sepia_matrix = sepia_matrix(std::min(1.f, k.filter.sepia));

    // Both arrays list the bands in the order of HSL_BAND_CENTRES, which band_weight indexes with
    // the same band number.
    const std::array<const HslColorSettings*, HSL_BAND_COUNT> values = {&s.hsl.red,    &s.hsl.orange, &s.hsl.yellow,
                                                                        &s.hsl.green,  &s.hsl.aqua,   &s.hsl.blue,
                                                                        &s.hsl.purple, &s.hsl.magenta};
    const std::array<const HslColorEnabledSettings*, HSL_BAND_COUNT> flags = {
        &on.hsl.red,  &on.hsl.orange, &on.hsl.yellow, &on.hsl.green,
        &on.hsl.aqua, &on.hsl.blue,   &on.hsl.purple, &on.hsl.magenta};
    for (int i = 0; i < HSL_BAND_COUNT; ++i) {
        k.band_hue[i] = setting_value(values[i]->hue, flags[i]->hue) * 0.55f;
        k.band_saturation[i] = setting_value(values[i]->saturation, flags[i]->saturation) / 100.f * 0.6f;
        k.band_luminance[i] = setting_value(values[i]->luminance, flags[i]->luminance) / 100.f * 0.46f;
        // An exact comparison with 0, which the zero-band shortcut in the block loop relies on.
        k.band_adjusted[i] = k.band_hue[i] != 0.f || k.band_saturation[i] != 0.f || k.band_luminance[i] != 0.f;
        // Starts false from the struct default and becomes true once any band is adjusted.
        k.hsl_adjusted = k.hsl_adjusted || k.band_adjusted[i];
    }

    k.tint_shadows = grading_tint(s.shadows_hue, on.shadows_hue);
    k.tint_midtones = grading_tint(s.midtones_hue, on.midtones_hue);
    k.tint_highlights = grading_tint(s.highlights_hue, on.highlights_hue);
    k.grade_shadows = setting_value(s.shadows_saturation, on.shadows_saturation) / 100.f;
    k.grade_midtones = setting_value(s.midtones_saturation, on.midtones_saturation) / 100.f;
    k.grade_highlights = setting_value(s.highlights_saturation, on.highlights_saturation) / 100.f;
    // A negative balance counts as 0: 100 gives 0.45, and -50 gives 0.
    k.color_balance = std::max(setting_value(s.color_balance, on.color_balance) / 100.f, 0.f) * 0.45f;
    // Only positive saturations turn grading on; grade_range also leaves a pixel as it is for an
    // amount of 0 or below.
    k.grading = k.grade_shadows > 0.f || k.grade_midtones > 0.f || k.grade_highlights > 0.f;

    k.studio = setting_value(s.studio_light, on.studio_light) / 100.f;
    k.background = setting_value(s.background_depth, on.background_depth) / 100.f;
    k.subject = setting_value(s.subject_focus, on.subject_focus) / 100.f;
    k.rim = setting_value(s.rim_light, on.rim_light) / 100.f;
    k.vignette = setting_value(s.vignette, on.vignette) / 100.f;
    // Only a strength above EPS turns on the effects stage and the per-column mask arrays.
    k.effects = std::max({k.studio, k.background, k.subject, k.rim, k.vignette}) > EPS;
    return k;
}

bool leaves_pixels_unchanged(const PipelineConstants& k) {
    const FilterParams& f = k.filter;
    // Exact comparisons, so any brightness, contrast or saturation factor other than 1 keeps the
    // pass.
    return f.brightness == 1.f && f.contrast == 1.f && f.saturation == 1.f && !k.tone_regions && !k.white_balance &&
           !k.hue_rotation && !k.sepia && !k.hsl_adjusted && !k.grading && !k.effects;
}

}  // namespace luia
