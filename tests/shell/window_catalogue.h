#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

#include "model/outcome.h"
#include "support/test_app.h"

namespace luia::testing {

// The catalogue in the folder the window will use: the path service's data folder.
class WindowDataApp : public TestApp {
  public:
    Outcome<std::filesystem::path> app_data_dir() const override;
};

// Points the path service at app's data folder, then makes one account with
// password and one project with the photos of photo's folder imported, of
// which `previewable` can be drawn. The project record, or the first
// command's error.
Outcome<nlohmann::json> prepare_window_catalogue(WindowDataApp& app, const std::filesystem::path& photo,
                                                 std::string_view password, int previewable = 1);

}  // namespace luia::testing
