#include "model/manual_settings.h"

#include <algorithm>
#include <initializer_list>

#include "model/manual_settings_fields.h"

namespace luia {

ManualEditSettings default_manual_settings() { return ManualEditSettings{}; }

ManualEditSettings clamp_manual_settings(const ManualEditSettings& settings) {
    ManualEditSettings s = settings;
    const auto clamp_all = [](std::initializer_list<std::int64_t*> values, std::int64_t low, std::int64_t high) {
        for (std::int64_t* value : values) *value = std::clamp(*value, low, high);
    };
    clamp_all({&s.exposure, &s.contrast, &s.highlights, &s.shadows, &s.whites, &s.blacks, &s.temperature, &s.tint,
               &s.texture, &s.clarity, &s.dehaze, &s.vibrance, &s.saturation, &s.colorBalance},
              -100, 100);
    clamp_all({&s.shadowsHue, &s.midtonesHue, &s.highlightsHue}, 0, 360);
    clamp_all({&s.shadowsSaturation, &s.midtonesSaturation, &s.highlightsSaturation, &s.studioLight,
               &s.backgroundDepth, &s.subjectFocus, &s.rimLight, &s.vignette},
              0, 100);
    for_each_field(s.hsl, [&](std::string_view, HslColorSettings& color) {
        clamp_all({&color.hue, &color.saturation, &color.luminance}, -100, 100);
    });
    return s;
}

}  // namespace luia
