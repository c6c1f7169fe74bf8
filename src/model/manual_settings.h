#pragma once

#include <cstdint>

namespace luia {

struct HslColorSettings {
    std::int64_t hue = 0;
    std::int64_t saturation = 0;
    std::int64_t luminance = 0;
    bool operator==(const HslColorSettings&) const = default;
};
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
    bool shadowsHue = true;
    bool shadowsSaturation = true;
    bool midtonesHue = true;
    bool midtonesSaturation = true;
    bool highlightsHue = true;
    bool highlightsSaturation = true;
    bool colorBalance = true;
    bool studioLight = true;
    bool backgroundDepth = true;
    bool subjectFocus = true;
    bool rimLight = true;
    bool vignette = true;
    HslEnabledSettings hsl;
    bool operator==(const ManualEnabledSettings&) const = default;
};

// Field names follow the JSON keys so that readers, writers and the renderer
// name every adjustment the same way.
struct ManualEditSettings {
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
    std::int64_t shadowsHue = 220;
    std::int64_t shadowsSaturation = 0;
    std::int64_t midtonesHue = 40;
    std::int64_t midtonesSaturation = 0;
    std::int64_t highlightsHue = 48;
    std::int64_t highlightsSaturation = 0;
    std::int64_t colorBalance = 0;
    std::int64_t studioLight = 0;
    std::int64_t backgroundDepth = 0;
    std::int64_t subjectFocus = 0;
    std::int64_t rimLight = 0;
    std::int64_t vignette = 0;
    HslSettings hsl;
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
