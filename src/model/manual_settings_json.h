#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/manual_settings.h"
#include "model/outcome.h"

namespace luia {

// The settings' JSON object, compact, every key in declared order: the text
// stored in the project row and the manualSettings object of a Project.
std::string serialize_manual_settings(const ManualEditSettings& settings);
void append_manual_settings(std::string& out, const ManualEditSettings& settings);

// A stored settings text. Anything unreadable anywhere in it (malformed text,
// a wrong type, a fraction, null, a repeated key, an over-long array, trailing
// text) gives the whole default record; missing keys take their defaults.
ManualEditSettings parse_manual_settings(std::string_view text);

// The settings of a command argument, or the reason it cannot be read.
Outcome<ManualEditSettings> read_manual_settings(const nlohmann::json& value);

}  // namespace luia
