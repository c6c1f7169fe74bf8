/*
 * Checks the JSON text writer: string escaping, with invalid UTF-8 replaced, integer and double
 * formatting, and an object writer that emits fields in call order with no spaces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/json_writer.h"

namespace luia {
namespace {

TEST(JsonString, EscapesOnlyQuotesBackslashesAndControlCharacters) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"", R"("")"},
        {"Ensaio \"Ana\" \\ 01\nfim", R"("Ensaio \"Ana\" \\ 01\nfim")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"a/b\x7f", "\"a/b\x7f\""},
        {"Sess\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x93\xB7", "\"Sess\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x93\xB7\""},
    };
    // Slash and the DEL byte pass through unescaped, and valid multi-byte UTF-8 is copied as is.
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json) << c.text;
}

// The replacement is U+FFFD's three UTF-8 bytes. A byte that can begin no valid sequence gets one
// of its own.
TEST(JsonString, ReplacesBytesThatAreNotUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC3", "\"\xEF\xBF\xBD\""},                                  // cut short at the end
        {"\xE2\x82x", "\"\xEF\xBF\xBDx\""},                            // one replacement for the started sequence
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // over-long form
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(json_string(c.text), c.json);
}

TEST(JsonNumbers, IntegersArePlainDecimal) {
    std::string out;
    append_json_int(out, 0);
    out += ' ';
    // The minimum int64 has no positive counterpart, the edge case for formatting a negative
    // number by its magnitude.
    append_json_int(out, std::numeric_limits<std::int64_t>::min());
    out += ' ';
    append_json_uint(out, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(out, "0 -9223372036854775808 18446744073709551615");
}

// Whole values keep ".0" so they stay fractional, and non-finite values become null, since JSON
// has no NaN or infinity.
TEST(JsonNumbers, ScoreIsShortestRoundTripWithFractionOrNull) {
    const struct {
        std::optional<double> value;
        std::string json;
    } cases[] = {
        {0.5, "0.5"},
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-2.0, "-2.0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123456.0, "123456.0"},
        {std::nullopt, "null"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        std::string out;
        append_json_double(out, c.value);
        EXPECT_EQ(out, c.json);
    }
    // Very large values keep the exponent form, still a valid number.
    std::string large;
    append_json_double(large, 1e300);
    // Only the round trip is fixed here, not the exact text.
    EXPECT_EQ(std::stod(large), 1e300);
}

TEST(JsonObjectWriter, WritesKeysInCallOrderWithoutSpaces) {
    std::string out;
    {
        // The comparison waits until the block has ended, when the object's closing brace is
        // expected to be in place.
        JsonObjectWriter object(out);
        object.field("b", std::string("x"));
        // An empty optional is written as null.
        object.field("a", std::optional<std::string>());
        object.field("n", std::int64_t{-3});
        object.field("flag", false);
    }
    EXPECT_EQ(out, R"({"b":"x","a":null,"n":-3,"flag":false})");
    std::string empty;
    {
        // A writer given no fields still leaves "{}".
        JsonObjectWriter object(empty);
    }
    EXPECT_EQ(empty, "{}");
}

}  // namespace
}  // namespace luia
