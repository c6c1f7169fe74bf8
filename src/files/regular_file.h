#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>

#include "files/unique_fd.h"

namespace luia {

// The step of a file operation that failed, with its errno (0 where the
// step has none, as for a path that is not a regular file).
enum class FileStep { open, stat, not_regular, read, create, write, rename };

struct FileFailure {
    FileStep step;
    int error;
};

// An open regular file and what fstat said of it.
struct RegularFile {
    UniqueFd fd;
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
};

// Opens path for reading without waiting: a pipe or device at the path is
// refused, never read (opening a pipe would otherwise wait for a writer, for
// ever). The descriptor blocks again once it is known to be a regular file.
std::expected<RegularFile, FileFailure> open_regular_file(const std::filesystem::path& path);

// Reads from offset until size bytes are in or the file ends: the count, or
// -1 with errno set.
ssize_t read_file_at(int fd, std::uint64_t offset, void* out, std::size_t size);

}  // namespace luia
