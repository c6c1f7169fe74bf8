#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/random_bytes.h"

namespace luia {
namespace {

// getrandom(2) may return fewer bytes than asked for large requests: the
// whole buffer must still be drawn, its end included.
TEST(RandomBytes, FillsTheWholeBuffer) {
    std::vector<std::uint8_t> bytes(1 << 20, 0);
    ASSERT_TRUE(random_bytes(bytes).has_value());
    const auto tail = std::span(bytes).last(64);
    EXPECT_FALSE(std::all_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b == 0; }));
    std::vector<std::uint8_t> again(bytes.size(), 0);
    ASSERT_TRUE(random_bytes(again).has_value());
    EXPECT_NE(bytes, again);
}

}  // namespace
}  // namespace luia
