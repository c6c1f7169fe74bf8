/*
 * Maps the manual edit settings to the five factors of the export look. An adjustment whose flag
 * is off counts as 0, and each sum is clamped before it becomes a factor.
 */
#include "export/filter_params.h"

#include <algorithm>

namespace luia {

FilterParams compute_filter_params(const ManualEditSettings& s) {
    const ManualEnabledSettings& on = s.enabled;
    const float exposure = setting_value(s.exposure, on.exposure);
    const float contrast = setting_value(s.contrast, on.contrast);
    const float clarity = setting_value(s.clarity, on.clarity);
    const float texture = setting_value(s.texture, on.texture);
    const float dehaze = setting_value(s.dehaze, on.dehaze);
    const float saturation = setting_value(s.saturation, on.saturation);
    const float vibrance = setting_value(s.vibrance, on.vibrance);
    const float tint = setting_value(s.tint, on.tint);
    const float temperature = setting_value(s.temperature, on.temperature);

    FilterParams p;
    // Exposure 50 gives 100 + 28 = 128, a brightness of 1.28; the clamp keeps it between 0.45 and
    // 1.75.
    p.brightness = std::clamp(100.f + exposure * 0.56f, 45.f, 175.f) / 100.f;
    p.contrast =
        std::clamp(100.f + contrast * 0.52f + clarity * 0.2f + texture * 0.08f + dehaze * 0.16f, 55.f, 185.f) / 100.f;
    p.saturation = std::clamp(100.f + saturation * 0.7f + vibrance * 0.44f, 0.f, 220.f) / 100.f;
    p.hue_degrees = std::clamp(tint * 0.18f + temperature * 0.06f, -70.f, 70.f);
    // Only warm temperatures add sepia: 50 gives 8, an amount of 0.08, capped at 0.22. Negative
    // temperatures give none.
    p.sepia = std::min(std::max(temperature, 0.f) * 0.16f, 22.f) / 100.f;
    return p;
}

}  // namespace luia
