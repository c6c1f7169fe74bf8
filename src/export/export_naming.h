#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records.h"

namespace luia {

// ASCII letters, digits and "-" stay; every other character becomes "_".
char sanitize_name_char(char32_t c);

// The name-safe form of a project name or a file stem: each character
// mapped by sanitize_name_char, leading and trailing "_" removed, and
// "exportacao" when nothing is left.
std::string sanitize_export_name(std::string_view text);

// "{name}_LU_EXPORT" and, for a fresh export whose plain name is taken,
// "{name}_LU_EXPORT_{timestamp}".
std::string export_folder_name(std::string_view project_name);
std::string export_folder_name(std::string_view project_name, std::string_view timestamp);

// Whether a folder name is one that export_folder_name gives the project,
// plain or with any timestamp.
bool is_export_folder_name(std::string_view name, std::string_view project_name);

// The stem of the photo's path, or its stored name when the path has no
// final file name or its stem is not valid text.
std::string export_stem(const Photo& photo);

// "{position:04}_{sanitised stem}_LU.jpg".
std::string export_file_name(std::uint64_t position, std::string_view stem);

}  // namespace luia
