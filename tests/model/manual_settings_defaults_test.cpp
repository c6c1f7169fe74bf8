// The default record against the table of defaults that the page's settings
// are checked against too.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "model/manual_settings.h"
#include "model/manual_settings_json.h"

namespace luia {
namespace {

TEST(DefaultManualSettings, WriteTheSharedTableOfDefaultsKeyForKey) {
    std::ifstream in(LUIA_MANUAL_SETTINGS_DEFAULTS);
    // Read in the file's key order, which is the record's.
    const nlohmann::ordered_json table = nlohmann::ordered_json::parse(in);
    EXPECT_EQ(serialize_manual_settings(default_manual_settings()), table.dump());
}

}  // namespace
}  // namespace luia
