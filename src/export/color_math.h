#pragma once

#include <algorithm>
#include <cmath>

// Color primitives of the export renderer, in 32-bit floats. They avoid
// library calls and compute both sides of a choice, so that the pixel loops
// that inline them vectorise with results identical to scalar code.

namespace luia {

// Machine epsilon of a 32-bit float (2^-23).
inline constexpr float EPS = 1.1920929e-07f;

struct Rgb {
    float r;
    float g;
    float b;
};

struct Hsl {
    float h;  // degrees
    float s;
    float l;
};

// A value that is not a number becomes 0.
// (This order of the two tests is the one that GCC 12 vectorises everywhere.)
inline float clamp01(float x) {
    const float high = x < 1.f ? x : 1.f;
    return x > 0.f ? high : 0.f;
}

// Larger and smaller of two channels; a channel that is not a number is passed over.
inline float max_number(float a, float b) { return ((a > b) | (b != b)) ? a : b; }
inline float min_number(float a, float b) { return ((a < b) | (b != b)) ? a : b; }

// Rec. 709 weights, summed left to right.
inline float luma(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

inline float smoothstep(float e0, float e1, float x) {
    const float s = clamp01((x - e0) / (e1 - e0));
    return s * s * (3.f - 2.f * s);
}

// std::fmod(x, m) for |x| < 2m, where the single subtraction is exact.
// Every remainder of the pipeline stays inside that range.
inline float fmod_within(float x, float m) {
    const float down = x - m, up = x + m;
    return x >= m ? down : x <= -m ? up : x;
}

// std::fmod(x, 2) for every float: halving, truncating and doubling are exact,
// and so is the difference.
inline float fmod2(float x) { return x - 2.f * std::trunc(x * 0.5f); }

// Hue into 0..360 for hues within one turn of that range.
inline float wrap_hue(float hue) {
    const float h = fmod_within(hue, 360.f);
    return h < 0.f ? h + 360.f : h;
}

// Standard HSL model on unclamped channels: a grey pixel (d <= EPS) has hue
// and saturation 0 and keeps its lightness unclamped.
inline Hsl rgb_to_hsl(Rgb c) {
    const float mx = max_number(max_number(c.r, c.g), c.b);
    const float mn = min_number(min_number(c.r, c.g), c.b);
    const float l = (mx + mn) * 0.5f;
    const float d = mx - mn;
    const bool red_max = std::abs(mx - c.r) <= EPS;
    const bool green_max = !red_max & (std::abs(mx - c.g) <= EPS);
    // Choose the numerator first: one division instead of three.
    const float numerator = red_max ? c.g - c.b : green_max ? c.b - c.r : c.r - c.g;
    const float q = numerator / d;
    // Each choice on a line of its own keeps every select two-way.
    const float from_red = fmod_within(q, 6.f);
    const float from_green_or_blue = green_max ? q + 2.f : q + 4.f;
    const float h6 = red_max ? from_red : from_green_or_blue;
    const float hue = fmod_within(h6 * 60.f, 360.f);
    const float s = d / (l > 0.5f ? 2.f - mx - mn : mx + mn);
    const bool grey = d <= EPS;
    return {grey ? 0.f : hue < 0.f ? hue + 360.f : hue, grey ? 0.f : clamp01(s), grey ? l : clamp01(l)};
}

inline Rgb hsl_to_rgb(float hue, float s, float l) {
    const float hp = wrap_hue(hue) / 60.f;
    const float C = (1.f - std::abs(2.f * l - 1.f)) * s;
    const float X = C * (1.f - std::abs(fmod2(hp) - 1.f));
    const float m = l - C / 2.f;
    // Sextants 0..5 of the hue; anything else (not a number) takes the last.
    // below_k says hp < k; each channel takes its value in two choices.
    const bool below_1 = hp < 1.f, below_2 = hp < 2.f, below_3 = hp < 3.f, below_4 = hp < 4.f, below_5 = hp < 5.f;
    const float r = (below_1 | !below_5) ? C : (below_2 | !below_4) ? X : 0.f;
    const float g = !below_4 ? 0.f : (below_1 | !below_3) ? X : C;
    const float b = below_2 ? 0.f : (below_3 | !below_5) ? X : C;
    return {clamp01(r + m), clamp01(g + m), clamp01(b + m)};
}

}  // namespace luia
