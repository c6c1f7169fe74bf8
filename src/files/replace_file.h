#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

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

// Takes an exclusive flock on fd, waiting for it; it holds until fd and its
// duplicates close. Where the file system offers no locks, nothing is held.
void lock_file(int fd);

// Takes an exclusive lock on fd, a file opened at path, waiting for it; the
// lock holds until fd and its duplicates close, and remove_unheld_temp leaves
// a locked file alone. Whether path still refers to that file once the lock
// is held (a clean-up may have removed it first). Where the file system
// offers no locks, only the name is looked at.
bool lock_named_file(const std::filesystem::path& path, int fd);

// Removes a temporary file that a writer left behind: a regular file at temp
// that no live writer holds (one that is being written stays).
void remove_unheld_temp(const std::filesystem::path& temp);

// remove_unheld_temp for each file of folder whose name is_temp_name accepts.
void remove_unheld_temps(const std::filesystem::path& folder, bool (*is_temp_name)(std::string_view));

}  // namespace luia
