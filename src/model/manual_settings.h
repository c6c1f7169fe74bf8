/*
 * Declares the manual edit settings as plain records: 25 integer adjustments plus per-colour hue,
 * saturation and luminance for eight colours, and a parallel tree of on/off flags with the same
 * shape. Each record compares memberwise through a defaulted operator==. Default member values
 * make a value-initialized record the default one, which default_manual_settings returns and the
 * JSON reader starts from.
 */
#pragma once

#include <cstdint>

namespace luia {

// Per-colour values, each clamped to -100..100; all start at 0.
struct HslColorSettings {
    std::int64_t hue = 0;
    std::int64_t saturation = 0;
    std::int64_t luminance = 0;
    bool operator==(const HslColorSettings&) const = default;
};
// The eight colours in a fixed order, which is also the key order of the JSON form.
struct HslSettings {
    HslColorSettings red;
    HslColorSettings orange;
    HslColorSettings yellow;
    HslColorSettings green;
    HslColorSettings aqua;
    HslColorSettings blue;
    HslColorSettings purple;
    HslColorSettings magenta;
    bool operator==(const HslSettings&) const = default;
};

// The flags of one colour, all on by default.
struct HslColorEnabledSettings {
    bool hue = true;
    bool saturation = true;
    bool luminance = true;
    bool operator==(const HslColorEnabledSettings&) const = default;
};

struct HslEnabledSettings {
    HslColorEnabledSettings red;
    HslColorEnabledSettings orange;
    HslColorEnabledSettings yellow;
    HslColorEnabledSettings green;
    HslColorEnabledSettings aqua;
    HslColorEnabledSettings blue;
    HslColorEnabledSettings purple;
    HslColorEnabledSettings magenta;
    bool operator==(const HslEnabledSettings&) const = default;
};

// The 25 adjustment flags mirror ManualEditSettings field for field; together with 8 colours of 3
// flags each, they give 49 flags.
struct ManualEnabledSettings {
    bool exposure = true;
    bool contrast = true;
    bool highlights = true;
    bool shadows = true;
    bool whites = true;
    bool blacks = true;
    bool temperature = true;
    bool tint = true;
    bool texture = true;
    bool clarity = true;
    bool dehaze = true;
    bool vibrance = true;
    bool saturation = true;
    bool shadows_hue = true;
    bool shadows_saturation = true;
    bool midtones_hue = true;
    bool midtones_saturation = true;
    bool highlights_hue = true;
    bool highlights_saturation = true;
    bool color_balance = true;
    bool studio_light = true;
    bool background_depth = true;
    bool subject_focus = true;
    bool rim_light = true;
    bool vignette = true;
    HslEnabledSettings hsl;
    bool operator==(const ManualEnabledSettings&) const = default;
};

// Field names follow the JSON keys so that readers, writers and the renderer
// name every adjustment the same way.
struct ManualEditSettings {
    // The first 13 adjustments and color_balance are clamped to -100..100; all start at 0.
    std::int64_t exposure = 0;
    std::int64_t contrast = 0;
    std::int64_t highlights = 0;
    std::int64_t shadows = 0;
    std::int64_t whites = 0;
    std::int64_t blacks = 0;
    std::int64_t temperature = 0;
    std::int64_t tint = 0;
    std::int64_t texture = 0;
    std::int64_t clarity = 0;
    std::int64_t dehaze = 0;
    std::int64_t vibrance = 0;
    std::int64_t saturation = 0;
    // The three hues are the only non-zero defaults (220, 40 and 48) and are clamped to 0..360.
    std::int64_t shadows_hue = 220;
    std::int64_t shadows_saturation = 0;
    std::int64_t midtones_hue = 40;
    std::int64_t midtones_saturation = 0;
    std::int64_t highlights_hue = 48;
    std::int64_t highlights_saturation = 0;
    std::int64_t color_balance = 0;
    // studio_light through vignette, like the three tone saturations, are clamped to 0..100.
    std::int64_t studio_light = 0;
    std::int64_t background_depth = 0;
    std::int64_t subject_focus = 0;
    std::int64_t rim_light = 0;
    std::int64_t vignette = 0;
    HslSettings hsl;
    // The flags travel inside the settings, so reading and writing the settings covers them too.
    ManualEnabledSettings enabled;
    bool operator==(const ManualEditSettings&) const = default;
};

}  // namespace luia

namespace luia {

// Every value 0 except the three hues (220, 40, 48); all 49 flags on.
ManualEditSettings default_manual_settings();

// A copy with every value brought into its range: the first 13 adjustments,
// colorBalance and the 24 hsl values to -100..100, the three hues to 0..360,
// the rest to 0..100. Flags are copied unchanged.
ManualEditSettings clamp_manual_settings(const ManualEditSettings& settings);

}  // namespace luia
