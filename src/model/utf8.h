#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace luia {

// Length of the well-formed UTF-8 sequence at the start of `bytes` (not
// empty); when it is ill-formed, minus the length of its maximal ill-formed
// prefix (at least 1), which stands for one U+FFFD.
std::ptrdiff_t utf8_sequence(std::string_view bytes);

// The bytes as UTF-8 text, each maximal ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The bytes as text when they are valid UTF-8, else nothing.
std::optional<std::string> strict_utf8(std::string_view bytes);

}  // namespace luia
