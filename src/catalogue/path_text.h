#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace luia {

// File names on this platform are bytes; the catalogue stores them as UTF-8
// text. Each maximal ill-formed byte sequence becomes one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text of a path for the catalogue and the page (U+FFFD for bytes that
// are not valid UTF-8).
inline std::string path_text(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

// The bytes as text when they are valid UTF-8, else nothing.
std::optional<std::string> strict_utf8(std::string_view bytes);

}  // namespace luia
