#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "files/unique_fd.h"

namespace luia {

// A count that every process on one folder shares: COUNT_FILE_DIGITS decimal
// digits, read and written only under an flock on the file.
constexpr std::size_t COUNT_FILE_DIGITS = 20;

// The count file at path, opened (made when missing; a link is not followed)
// and locked. Where the file system offers no locks, nothing is held.
UniqueFd open_locked_count(const std::filesystem::path& path);

// The count, or nullopt when the file holds none (new, or not a count).
std::optional<std::uint64_t> read_count(int fd);

// A count not written whole is emptied, so that the next reader finds none.
void write_count(int fd, std::uint64_t count);

}  // namespace luia
