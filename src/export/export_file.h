#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "model/outcome.h"

namespace luia {

// Writes bytes as the file target so that the name only ever holds a whole
// file: into a hidden temporary file of this thread in the same folder,
// flushed to disk, then renamed over target. On any failure the temporary
// file is removed and an earlier file at target stays as it was.
Status write_export_file(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Whether a file name is one of write_export_file's temporary files.
bool is_export_temp_name(std::string_view name);

// Removes the temporary files that an interrupted export left in folder
// (regular files whose names are of that pattern, nothing else); those that
// another export, of this process or another, is writing stay.
void remove_leftover_export_files(const std::filesystem::path& folder);

// Makes the folder's entries (the renames) durable; failures are ignored,
// since every file in it is already whole.
void sync_export_folder(const std::filesystem::path& folder);

}  // namespace luia
