#pragma once

#include "model/manual_settings.h"

namespace luia {

// The five global factors of the export look, in 32-bit floats.
struct FilterParams {
    float brightness = 1.f;   // factor on every channel
    float contrast = 1.f;     // factor about 0.5
    float saturation = 1.f;   // factor about the pixel's luma
    float hue_degrees = 0.f;  // rotation angle
    float sepia = 0.f;        // amount
};

// An adjustment whose flag is off counts as 0.
inline float setting_value(std::int64_t value, bool enabled) { return enabled ? static_cast<float>(value) : 0.f; }

FilterParams compute_filter_params(const ManualEditSettings& settings);

}  // namespace luia
