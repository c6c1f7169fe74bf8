#include <gtest/gtest.h>

#include "model/manual_settings.h"

namespace luia {
namespace {

TEST(DefaultManualSettings, HuesAreSetAndEveryFlagIsOn) {
    const ManualEditSettings s = default_manual_settings();
    EXPECT_EQ(s.shadows_hue, 220);
    EXPECT_EQ(s.midtones_hue, 40);
    EXPECT_EQ(s.highlights_hue, 48);
    EXPECT_EQ(s.exposure, 0);
    EXPECT_EQ(s.hsl.magenta.luminance, 0);
    EXPECT_TRUE(s.enabled.vignette);
    EXPECT_TRUE(s.enabled.hsl.red.hue);
}

}  // namespace
}  // namespace luia
