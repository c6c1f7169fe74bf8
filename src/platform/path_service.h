#pragma once

#include <filesystem>
#include <string_view>

#include "model/outcome.h"

namespace luia {

// The application-data folder: $XDG_DATA_HOME (an absolute path), else
// ~/.local/share, joined with the application identifier.
Outcome<std::filesystem::path> application_data_dir(std::string_view identifier);

}  // namespace luia
