#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace luia {

// Text rules on UTF-8 input. "White space" is every character with the
// Unicode White_Space property.

// The text without white space at either end; nothing inside changes.
std::string_view trim_white_space(std::string_view text);

bool contains_white_space(std::string_view text);

// The Unicode default (locale-independent) lower-case mapping of the text.
std::string to_lower_case(std::string_view text);

// Number of Unicode code points.
std::size_t code_point_count(std::string_view text);

}  // namespace luia
