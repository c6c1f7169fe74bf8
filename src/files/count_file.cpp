/*
 * Keeps one shared count in a small file. open_locked_count opens the file and flocks it.
 * read_count and write_count then work on it at offset 0 while that lock is held.
 */
#include "files/count_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <system_error>

#include "files/regular_file.h"
#include "files/replace_file.h"

namespace luia {

UniqueFd open_locked_count(const std::filesystem::path& path) {
    UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file) lock_file(file.get());
    return file;
}

std::optional<std::uint64_t> read_count(int fd) {
    // One byte more than the digits: a longer file returns 21 bytes and is refused as no count.
    char digits[COUNT_FILE_DIGITS + 1];
    if (read_file_at(fd, 0, digits, sizeof digits) != COUNT_FILE_DIGITS) return std::nullopt;
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(digits, digits + COUNT_FILE_DIGITS, count);
    if (error != std::errc() || end != digits + COUNT_FILE_DIGITS) return std::nullopt;
    return count;
}

void write_count(int fd, std::uint64_t count) {
    char digits[COUNT_FILE_DIGITS + 1];
    // %020llu pads to exactly 20 digits, so 7 is written as nineteen zeros and then 7.
    std::snprintf(digits, sizeof digits, "%020llu", static_cast<unsigned long long>(count));
    if (::pwrite(fd, digits, COUNT_FILE_DIGITS, 0) == static_cast<ssize_t>(COUNT_FILE_DIGITS)) return;
    [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
}

}  // namespace luia
