/*
 * Puts the UTF-8 text rules into practice with ICU. Code points are walked with
 * for_each_code_point, white space is tested with ICU's White_Space property, and lower-casing
 * converts to an ICU UnicodeString and back, using the root locale.
 */
#include "catalogue/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "model/utf8.h"

namespace luia {

namespace {

bool is_white_space(char32_t c) { return u_isUWhiteSpace(static_cast<UChar32>(c)); }

}  // namespace

std::string_view trim_white_space(std::string_view text) {
    std::size_t first = text.size();
    std::size_t last = 0;
    // first ends as the start of the first character that is not white space, and last as the end
    // of the last one. For "  ab " that gives 2 and 4, so the result is substr(2, 2), "ab".
    for_each_code_point(text, [&](std::size_t start, std::size_t end, char32_t c) {
        if (!is_white_space(c)) {
            if (first == text.size()) first = start;
            last = end;
        }
        return true;
    });
    // Empty or all-white text gives an empty view at offset 0.
    if (first == text.size()) return text.substr(0, 0);
    return text.substr(first, last - first);
}

bool contains_white_space(std::string_view text) {
    bool found = false;
    for_each_code_point(text, [&](std::size_t, std::size_t, char32_t c) {
        found = is_white_space(c);
        // Returning false stops the walk at the first white space found.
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
    for_each_code_point(text, [&](std::size_t, std::size_t, char32_t) {
        ++count;
        return true;
    });
    return count;
}

}  // namespace luia
