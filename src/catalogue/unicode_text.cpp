#include "catalogue/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace luia {

namespace {

// Calls visit(start, end, code_point) for each character; a malformed
// sequence arrives as a negative code point.
template <class Visit>
void for_each_code_point(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (!visit(static_cast<std::size_t>(start), static_cast<std::size_t>(offset), c)) return;
    }
}

bool is_white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t first = text.size();
    std::size_t last = 0;
    for_each_code_point(text, [&](std::size_t start, std::size_t end, UChar32 c) {
        if (!is_white_space(c)) {
            if (first == text.size()) first = start;
            last = end;
        }
        return true;
    });
    if (first == text.size()) return text.substr(0, 0);
    return text.substr(first, last - first);
}

bool contains_white_space(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](std::size_t, std::size_t, UChar32 c) {
        found = is_white_space(c);
        return !found;
    });
    return found;
}

std::string to_lower_case(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    for_each_code_point(text, [&](std::size_t, std::size_t, UChar32) {
        ++count;
        return true;
    });
    return count;
}

}  // namespace luia
