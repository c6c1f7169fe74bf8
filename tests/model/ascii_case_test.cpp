#include <gtest/gtest.h>

#include "model/ascii_case.h"

namespace luia {
namespace {

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(ascii_lower("JPG-09_@[`{"), "jpg-09_@[`{");
    // Bytes of other characters, UTF-8 or not, are kept: "É" and a Latin-1 "À".
    EXPECT_EQ(ascii_lower("\xC3\x89"
                          "\xC0Z"),
              "\xC3\x89"
              "\xC0z");
    EXPECT_EQ(ascii_upper('q'), 'Q');
    EXPECT_EQ(ascii_upper('{'), '{');
    EXPECT_TRUE(is_ascii_letter('z'));
    EXPECT_FALSE(is_ascii_letter('\xC3'));
}

TEST(AsciiCase, ComparesWholeTextsIgnoringAsciiCase) {
    EXPECT_TRUE(equals_ignoring_ascii_case("Application/JSON", "application/json"));
    EXPECT_FALSE(equals_ignoring_ascii_case("application/jso", "application/json"));
    EXPECT_FALSE(equals_ignoring_ascii_case("\xC3\x89", "\xC3\xA9"));
    EXPECT_TRUE(equals_ignoring_ascii_case("", ""));
}

}  // namespace
}  // namespace luia
