#pragma once

#include <cstddef>
#include <cstdint>

#include "export/color_math.h"
#include "export/pipeline_constants.h"

// The eleven stages of the export look, each a pure function of one pixel.
// Stage 1 reads the stored bytes, stage 11 writes them; the stages between
// pass unclamped channels along unless a stage says otherwise.

namespace luia {

// 1. Brightness; channels may exceed 1 afterwards.
inline float brighten(std::uint8_t byte, const PipelineConstants& k) {
    return static_cast<float>(byte) / 255.f * k.filter.brightness;
}

// 2. Shadows, highlights, whites and blacks by luma region, then clamped.
inline Rgb apply_tone_regions(Rgb c, const PipelineConstants& k) {
    const float L = clamp01(luma(c));
    const float H = k.shadows * (1.f - smoothstep(0.16f, 0.56f, L)) + k.highlights * smoothstep(0.42f, 0.88f, L) +
                    k.whites * smoothstep(0.70f, 0.98f, L) - k.blacks * (1.f - smoothstep(0.03f, 0.34f, L));
    const float darken = std::max(1.f + H, 0.02f);
    auto tone = [&](float v) { return clamp01(H >= 0.f ? v + (1.f - v) * H : v * darken); };
    return {tone(c.r), tone(c.g), tone(c.b)};
}

// Stage 2 when all four strengths are 0: H is then +0, and c + (1 - c) x 0
// is c, so only the clamp is left.
inline Rgb apply_tone_clamp(Rgb c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b)}; }

// 3. White balance (only when temperature or tint is set).
inline Rgb apply_white_balance(Rgb c, const PipelineConstants& k) {
    return {clamp01(c.r * k.gain_r), clamp01(c.g * k.gain_g), clamp01(c.b * k.gain_b)};
}

// 4. Contrast about 0.5.
inline Rgb apply_contrast(Rgb c, const PipelineConstants& k) {
    const float f = k.filter.contrast;
    return {(c.r - 0.5f) * f + 0.5f, (c.g - 0.5f) * f + 0.5f, (c.b - 0.5f) * f + 0.5f};
}

// 5. Saturation about the luma.
inline Rgb apply_saturation(Rgb c, const PipelineConstants& k) {
    const float Y = clamp01(luma(c));
    const float f = k.filter.saturation;
    return {(c.r - Y) * f + Y, (c.g - Y) * f + Y, (c.b - Y) * f + Y};
}

// 6. and 7. Hue rotation and sepia.
inline Rgb apply_matrix(const ColorMatrix& m, Rgb c) {
    return {m[0] * c.r + m[1] * c.g + m[2] * c.b, m[3] * c.r + m[4] * c.g + m[5] * c.b,
            m[6] * c.r + m[7] * c.g + m[8] * c.b};
}

// 8. Per-color hue, saturation and luminance through the HSL model. The
// unclamped channels of stages 4 to 7 fold through the model here.
inline float band_weight(float hue, int band) {
    const float diff = std::abs(hue - HSL_BAND_CENTRES[band]);
    const float dist = std::min(diff, 360.f - diff);
    return dist > 58.f ? 0.f : 1.f - dist / 58.f;
}

struct BandSums {
    float total = 0.f, hue = 0.f, saturation = 0.f, luminance = 0.f;
};

// w is 0 outside the band, so adding it unconditionally changes no sum.
inline void add_band(BandSums& sums, float w, int band, const PipelineConstants& k) {
    sums.total += w;
    sums.hue += k.band_hue[band] * w;
    sums.saturation += k.band_saturation[band] * w;
    sums.luminance += k.band_luminance[band] * w;
}

inline Hsl apply_band_sums(Hsl p, BandSums sums) {
    if (!(sums.total > 0.f)) return p;
    return {wrap_hue(p.h + sums.hue / sums.total), clamp01(p.s + sums.saturation / sums.total),
            clamp01(p.l + sums.luminance / sums.total)};
}

inline Hsl adjust_hsl_bands(Hsl p, const PipelineConstants& k) {
    BandSums sums;
    for (int band = 0; band < HSL_BAND_COUNT; ++band) add_band(sums, band_weight(p.h, band), band, k);
    return apply_band_sums(p, sums);
}

inline Rgb apply_hsl_bands(Rgb c, const PipelineConstants& k) {
    const Hsl p = adjust_hsl_bands(rgb_to_hsl(c), k);
    return hsl_to_rgb(p.h, p.s, p.l);
}

// The bands of stage 8 when every band value is 0: they then only clamp the
// lightness of a grey pixel (and may turn a hue of 360 into 0, the same color).
inline Hsl clamp_lightness(Hsl p) { return {p.h, p.s, clamp01(p.l)}; }

// 9. Split toning of shadows, midtones and highlights.
inline Rgb grade_range(Rgb c, float weight, float saturation, Rgb tint) {
    const float amount = std::min(std::max(weight * saturation * 0.36f, 0.f), 0.42f);
    const float keep = 1.f - amount;
    if (!(amount > 0.f)) return c;
    return {c.r * keep + tint.r * amount, c.g * keep + tint.g * amount, c.b * keep + tint.b * amount};
}

inline Rgb apply_color_grading(Rgb c, const PipelineConstants& k) {
    const float Y = clamp01(luma(c));
    const float cb = k.color_balance;
    const float w_s = clamp01((0.58f - Y) / 0.58f) * (1.f - cb);
    const float w_m = clamp01(1.f - std::abs(Y - 0.5f) * 2.f);
    const float w_h = clamp01((Y - 0.42f) / 0.58f) * (1.f + cb);
    c = grade_range(c, w_s, k.grade_shadows, k.tint_shadows);
    c = grade_range(c, w_m, k.grade_midtones, k.tint_midtones);
    return grade_range(c, w_h, k.grade_highlights, k.tint_highlights);
}

// 10. Studio effects. Position of pixel i of n along one axis, in 0..1.
inline float axis_position(std::size_t i, std::size_t n) {
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
}

// The masks depend on the position only through these parts of one axis
// each, so that a row or a column computes its part once.
struct ColumnPosition {
    float u2;   // u squared, u = x' - 0.5
    float ex2;  // (u x 1.16) squared
    float top;  // 1 - smoothstep(0.1, 0.58, |u|)
};
struct RowPosition {
    float py2;  // (y' - 0.5) squared
    float ey2;  // ((y' - 0.54) x 0.92) squared
    float top;  // 1 - smoothstep(0.04, 0.38, y')
};

inline ColumnPosition column_position(float xn) {
    const float u = xn - 0.5f;
    const float ex = u * 1.16f;
    return {u * u, ex * ex, 1.f - smoothstep(0.1f, 0.58f, std::abs(u))};
}

inline RowPosition row_position(float yn) {
    const float ey = (yn - 0.54f) * 0.92f, py = yn - 0.5f;
    return {py * py, ey * ey, 1.f - smoothstep(0.04f, 0.38f, yn)};
}

// rC, about the ellipse centred on (0.5, 0.54), and rP, about the centre.
inline float ellipse_distance(ColumnPosition c, RowPosition r) { return std::sqrt(c.ex2 + r.ey2); }
inline float centre_distance(ColumnPosition c, RowPosition r) { return std::sqrt(c.u2 + r.py2); }

inline float subject_mask(float r_c) { return clamp01(1.f - smoothstep(0.12f, 0.58f, r_c)); }
inline float vignette_mask(float r_p) { return smoothstep(0.34f, 0.76f, r_p); }
inline float rim_mask(float r_c) { return smoothstep(0.24f, 0.5f, r_c) * (1.f - smoothstep(0.5f, 0.72f, r_c)); }
inline float top_light_mask(ColumnPosition c, RowPosition r) { return c.top * r.top; }

// G, P, B and T of one pixel, each in 0..1.
struct StudioMasks {
    float subject;
    float vignette;
    float rim;
    float top;
};

inline StudioMasks studio_masks(ColumnPosition c, RowPosition r) {
    const float r_c = ellipse_distance(c, r);
    return {subject_mask(r_c), vignette_mask(centre_distance(c, r)), rim_mask(r_c), top_light_mask(c, r)};
}

// One channel through the four effects; g is the subject mask, light the
// studio-light mask, m the rim-light mix.
inline float studio_channel(float v, float rim_v, float depth, float g, float light, float m,
                            const PipelineConstants& k) {
    v = v * depth;
    v = v + (1.f - v) * g * k.subject * 0.25f;
    v = v + (1.f - v) * light * k.studio * 0.34f;
    return clamp01(v * (1.f - m) + rim_v * m);
}

// Channels enter in 0..1 (stages 8 and 9 keep them there), so a mask or a
// rim color that only meets a strength of 0 adds exactly +0 whatever its
// value: with_rim = false leaves the rim color out for a rim strength of 0.
template <bool with_rim = true>
inline Rgb apply_studio_effects(Rgb c, StudioMasks mask, const PipelineConstants& k) {
    const float G = mask.subject, P = mask.vignette, B = mask.rim, T = mask.top;
    const float Y = clamp01(luma(c));
    const float depth = 1.f - ((1.f - G) * k.background * 0.62f + P * k.vignette * 0.54f);
    const float light = G * 0.78f + T * 0.55f;
    const float m = (B * 0.98f + T * 0.64f) * k.rim * 0.38f;
    const Rgb rim = with_rim ? hsl_to_rgb(188.f, 0.54f, clamp01(0.62f + Y * 0.16f)) : Rgb{0.f, 0.f, 0.f};
    return {studio_channel(c.r, rim.r, depth, G, light, m, k), studio_channel(c.g, rim.g, depth, G, light, m, k),
            studio_channel(c.b, rim.b, depth, G, light, m, k)};
}

// 11. Write back: nearest byte, halves away from zero. clamp01(c) x 255 lies
// in 0..255, where truncation and the fraction are exact.
inline std::uint8_t to_byte(float c) {
    const float v = clamp01(c) * 255.f;
    const int t = static_cast<int>(v);
    return static_cast<std::uint8_t>(t + (v - static_cast<float>(t) >= 0.5f ? 1 : 0));
}

// The whole look for one RGBA pixel at position (xn, yn), stage by stage: the
// plain reference that every build of the pixel loop is tested against.
inline void render_pixel(std::uint8_t* px, float xn, float yn, const PipelineConstants& k) {
    Rgb c = {brighten(px[0], k), brighten(px[1], k), brighten(px[2], k)};
    c = apply_tone_regions(c, k);
    if (k.white_balance) c = apply_white_balance(c, k);
    c = apply_contrast(c, k);
    c = apply_saturation(c, k);
    if (k.hue_rotation) c = apply_matrix(k.hue_matrix, c);
    if (k.sepia) c = apply_matrix(k.sepia_matrix, c);
    c = apply_hsl_bands(c, k);
    c = apply_color_grading(c, k);
    if (k.effects) c = apply_studio_effects(c, studio_masks(column_position(xn), row_position(yn)), k);
    px[0] = to_byte(c.r);
    px[1] = to_byte(c.g);
    px[2] = to_byte(c.b);
}

}  // namespace luia
