/*
 * Checks for_each_code_point, which walks text and calls the visitor with each character's byte
 * start, byte end and code point. It stops once the visitor returns false. The characters helper
 * collects every visit so whole runs can be compared. Ill-formed input yields U+FFFD: a truncated
 * sequence is one visit spanning its bytes, while stray bytes and each byte of an encoded
 * surrogate get one visit apiece.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/utf8.h"

namespace luia {
namespace {

struct Character {
    std::size_t start;
    std::size_t end;
    char32_t code_point;
    bool operator==(const Character&) const = default;
};

std::vector<Character> characters(std::string_view text) {
    std::vector<Character> out;
    for_each_code_point(text, [&](std::size_t start, std::size_t end, char32_t c) {
        out.push_back({start, end, c});
        return true;
    });
    return out;
}

TEST(ForEachCodePoint, DecodesEachCharacterAndReplacesEachIllFormedSequenceOnce) {
    struct Case {
        std::string bytes;
        std::vector<Character> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"a\x7F", {{0, 1, U'a'}, {1, 2, U'\x7F'}}},
        {"\xC3\xA9"
         "\xE2\x82\xAC",
         {{0, 2, U'\u00E9'}, {2, 5, U'\u20AC'}}},
        {"\xF0\x9F\x98\x80"
         "\xF4\x8F\xBF\xBF",
         {{0, 4, U'\U0001F600'}, {4, 8, U'\U0010FFFF'}}},
        {"\xE2\x82"
         "x",
         {{0, 2, U'\uFFFD'}, {2, 3, U'x'}}},                                          // truncated
        {"\x80\xFF", {{0, 1, U'\uFFFD'}, {1, 2, U'\uFFFD'}}},                         // stray bytes
        {"\xED\xA0\x80", {{0, 1, U'\uFFFD'}, {1, 2, U'\uFFFD'}, {2, 3, U'\uFFFD'}}},  // surrogate
        {"\xF0\x9F\x98", {{0, 3, U'\uFFFD'}}},                                        // cut at the end
    };
    for (const Case& c : cases) EXPECT_EQ(characters(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

// The visitor returns true on its first call and false on its second, when visits reaches 2, so
// the walk stops before c.
TEST(ForEachCodePoint, StopsWhenTheVisitSaysSo) {
    std::size_t visits = 0;
    for_each_code_point("abc", [&](std::size_t, std::size_t, char32_t) { return ++visits < 2; });
    EXPECT_EQ(visits, 2u);
}

}  // namespace
}  // namespace luia
