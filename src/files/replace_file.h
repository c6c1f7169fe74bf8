#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>

#include "files/regular_file.h"

namespace luia {

// Writes the parts, one after the other, as the file target so that the name
// only ever holds a whole file: into a file at temp (a name in target's
// folder that only this writer uses; a link there is not followed), flushed
// to disk, then renamed over target. The temporary file is locked from its
// creation to its rename, so that remove_unheld_temp leaves it alone. On any
// failure the temporary file is removed and an earlier file at target stays
// as it was; the failure says which step failed (create, write, or rename).
std::optional<FileFailure> replace_file(const std::filesystem::path& target, const std::filesystem::path& temp,
                                        std::initializer_list<std::span<const std::uint8_t>> parts, mode_t mode);

// Removes a temporary file that a writer left behind: a regular file at temp
// that no live writer holds (one that is being written stays).
void remove_unheld_temp(const std::filesystem::path& temp);

}  // namespace luia
