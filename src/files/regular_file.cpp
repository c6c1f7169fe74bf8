/*
 * Opens a path only when it is a regular file and records its size and modification time. Reads a
 * span at an offset with repeated pread calls, which leave the file position unchanged.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace luia {

std::expected<RegularFile, FileFailure> open_regular_file(const std::filesystem::path& path) {
    RegularFile file{UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))};
    if (!file.fd) return std::unexpected(FileFailure{FileStep::open, errno});
    struct stat info{};
    if (::fstat(file.fd.get(), &info) != 0) return std::unexpected(FileFailure{FileStep::stat, errno});
    if (!S_ISREG(info.st_mode)) return std::unexpected(FileFailure{FileStep::not_regular, 0});
    // A failure to clear O_NONBLOCK is reported as a stat failure, with its errno.
    if (::fcntl(file.fd.get(), F_SETFL, ::fcntl(file.fd.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        return std::unexpected(FileFailure{FileStep::stat, errno});
    file.size = static_cast<std::uint64_t>(info.st_size < 0 ? 0 : info.st_size);
    // Seconds and nanoseconds become one count: 2 s and 500 ns give 2000000500.
    file.modified_ns = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    return file;
}

ssize_t read_file_at(int fd, std::uint64_t offset, void* out, std::size_t size) {
    auto* bytes = static_cast<char*>(out);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::pread(fd, bytes + filled, size - filled, static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // At end of file the short count is returned, not an error.
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

}  // namespace luia
