/*
 * Checks that lossy_utf8 copies well-formed UTF-8 unchanged and puts the bytes held in fffd in
 * place of each maximal ill-formed run. It also checks that strict_utf8 succeeds exactly on the
 * inputs the lossy form leaves unchanged. A truncated sequence costs one replacement, while
 * surrogate and overlong forms cost one per byte.
 */
#include "model/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(LossyUtf8, ReplacesEachMaximalIllFormedSequenceOnce) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"plain/caf\xC3\xA9.jpg", "plain/caf\xC3\xA9.jpg"},
        {"a\xFF"
         "b",
         "a" + fffd + "b"},
        {"\xE2\x82"
         "x",
         fffd + "x"},                              // truncated three-byte sequence
        {"\xF0\x9F\x98", fffd},                    // truncated at the end
        {"\xED\xA0\x80", fffd + fffd + fffd},      // encoded surrogate
        {"\xC0\xAF", fffd + fffd},                 // overlong
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(luia::lossy_utf8(c.bytes), c.text);
        EXPECT_EQ(luia::strict_utf8(c.bytes).has_value(), c.bytes == c.text);
    }
}

}  // namespace
