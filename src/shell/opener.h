#pragma once

#include <filesystem>
#include <string>

#include "model/outcome.h"

namespace luia {

// Opens a URL, or a file or folder, with the desktop's default handler.
Status open_url_with_default_handler(const std::string& url);
Status open_path_with_default_handler(const std::filesystem::path& path);

}  // namespace luia
