/*
 * Produces the default settings record and a clamped copy of any record. The clamp walks each
 * group of numeric fields through one lambda that limits values in place through pointers; the hsl
 * colours are reached by the shared field walk, so every colour gets the same range.
 */
#include "model/manual_settings.h"

#include <algorithm>
#include <initializer_list>

#include "model/manual_settings_fields.h"

namespace luia {

ManualEditSettings default_manual_settings() { return ManualEditSettings{}; }

ManualEditSettings clamp_manual_settings(const ManualEditSettings& settings) {
    ManualEditSettings s = settings;
    // Clamps in place through the pointers; std::clamp needs low <= high, which every call below
    // keeps.
    const auto clamp_all = [](std::initializer_list<std::int64_t*> values, std::int64_t low, std::int64_t high) {
        for (std::int64_t* value : values) *value = std::clamp(*value, low, high);
    };
    clamp_all({&s.exposure, &s.contrast, &s.highlights, &s.shadows, &s.whites, &s.blacks, &s.temperature, &s.tint,
               &s.texture, &s.clarity, &s.dehaze, &s.vibrance, &s.saturation, &s.color_balance},
              -100, 100);
    // Hues are inclusive at both ends, e.g. 400 becomes 360 and -10 becomes 0.
    clamp_all({&s.shadows_hue, &s.midtones_hue, &s.highlights_hue}, 0, 360);
    clamp_all({&s.shadows_saturation, &s.midtones_saturation, &s.highlights_saturation, &s.studio_light,
               &s.background_depth, &s.subject_focus, &s.rim_light, &s.vignette},
              0, 100);
    // Eight colours with three values each, 24 in all, share the -100..100 range.
    for_each_field(s.hsl, [&](std::string_view, HslColorSettings& color) {
        clamp_all({&color.hue, &color.saturation, &color.luminance}, -100, 100);
    });
    return s;
}

}  // namespace luia
