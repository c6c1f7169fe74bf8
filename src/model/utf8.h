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

// The code point of the well-formed sequence of `length` bytes (as
// utf8_sequence gives it) that starts `bytes`.
char32_t utf8_code_point(std::string_view bytes, std::size_t length);

// Calls visit(start, end, code_point) for each character of the text, in
// order, while visit returns true; each maximal ill-formed sequence arrives
// as one U+FFFD.
template <class Visit>
void for_each_code_point(std::string_view text, Visit visit) {
    for (std::size_t start = 0; start < text.size();) {
        const std::string_view rest = text.substr(start);
        const std::ptrdiff_t step = utf8_sequence(rest);
        const auto length = static_cast<std::size_t>(step > 0 ? step : -step);
        const char32_t code_point = step > 0 ? utf8_code_point(rest, length) : U'\uFFFD';
        if (!visit(start, start + length, code_point)) return;
        start += length;
    }
}

// The bytes as UTF-8 text, each maximal ill-formed sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The bytes as text when they are valid UTF-8, else nothing.
std::optional<std::string> strict_utf8(std::string_view bytes);

}  // namespace luia
