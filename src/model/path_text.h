#pragma once

#include <filesystem>
#include <string>

#include "model/utf8.h"

namespace luia {

// The text of a path for the catalogue and the page: file names on this
// platform are bytes, stored as UTF-8 text with U+FFFD for bytes that are not.
inline std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace luia
