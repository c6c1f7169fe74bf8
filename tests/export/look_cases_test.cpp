// The table of looks that the page's preview is checked against too: the
// export's stages give every expected byte within one level (the table's
// bytes come from double-precision stages, the export's from 32-bit floats).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/pixel_pipeline.h"
#include "model/manual_settings.h"
#include "model/manual_settings_json.h"

namespace luia {
namespace {

nlohmann::json read_look_cases() {
    std::ifstream in(LUIA_LOOK_CASES);
    return nlohmann::json::parse(in);
}

TEST(LookCases, TheExportWritesEveryCaseWithinOneLevel) {
    const nlohmann::json table = read_look_cases();
    const std::size_t width = table.at("width"), height = table.at("height");
    const std::string defaults = serialize_manual_settings(default_manual_settings());
    ASSERT_FALSE(table.at("cases").empty());
    for (const auto& look : table.at("cases")) {
        const std::string name = look.at("name");
        SCOPED_TRACE(name);
        const ManualEditSettings settings = parse_manual_settings(look.at("settings").dump());
        // An unreadable settings text reads as the defaults.
        if (name != "defaults") {
            ASSERT_NE(serialize_manual_settings(settings), defaults);
        }
        std::vector<std::uint8_t> image;
        for (const auto& p : table.at("pixels")) image.insert(image.end(), {p[0], p[1], p[2], 255});
        render_export_pixels(RgbaView{image.data(), width, height}, clamp_manual_settings(settings));
        const auto& expected = look.at("expected");
        ASSERT_EQ(expected.size(), width * height);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                const int want = expected[i][c];
                EXPECT_LE(std::abs(image[4 * i + c] - want), 1) << "pixel " << i << " channel " << c;
            }
            EXPECT_EQ(image[4 * i + 3], 255);
        }
    }
}

}  // namespace
}  // namespace luia
