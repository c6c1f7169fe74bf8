#include "files/replace_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace luia {
namespace {

// Each attempt past the first follows a clean-up that removed the file
// between its creation and its lock, which a clean-up does once per file.
constexpr int MAX_OPEN_ATTEMPTS = 8;

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name still refers to the open file (a link is not followed).
bool name_refers_to(const std::filesystem::path& path, int fd) {
    struct stat named{}, opened{};
    return ::lstat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 && same_file(named, opened);
}

}  // namespace

// The lock is flock's: it belongs to the open file description, so it holds
// between threads of one process as between processes, and closing another
// descriptor of the file (a clean-up looking at it) does not drop it, as it
// would a process-wide fcntl lock.
void lock_file(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

bool lock_named_file(const std::filesystem::path& path, int fd) {
    lock_file(fd);
    return name_refers_to(path, fd);
}

namespace {

// Opens (or creates) the temporary file, locked. A clean-up may remove the
// file between the open and the lock, so the name is looked at again once
// the lock is held; only then is an earlier file of that name emptied.
UniqueFd open_locked_temp(const std::filesystem::path& temp, mode_t mode) {
    for (int attempt = 0; attempt < MAX_OPEN_ATTEMPTS; ++attempt) {
        UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode));
        if (!file) return file;
        if (!lock_named_file(temp, file.get())) continue;
        if (::ftruncate(file.get(), 0) != 0) return UniqueFd();
        return file;
    }
    errno = ENOENT;
    return UniqueFd();
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace

std::optional<FileFailure> replace_file(const std::filesystem::path& target, const std::filesystem::path& temp,
                                        std::initializer_list<std::span<const std::uint8_t>> parts, mode_t mode) {
    UniqueFd file = open_locked_temp(temp, mode);
    if (!file) return FileFailure{FileStep::create, errno};
    // Removed while the lock is still held, so that no clean-up can have
    // removed it first and a new file of that name is never touched.
    auto discard = [&](FileStep step, int error) {
        ::unlink(temp.c_str());
        return FileFailure{step, error};
    };
    // The data must be on disk before the name points at it: after a crash
    // the name then holds either the earlier file or the whole new one.
    for (const auto part : parts)
        if (!write_all(file.get(), part)) return discard(FileStep::write, errno);
    if (::fsync(file.get()) != 0) return discard(FileStep::write, errno);
    // The lock must cover the temporary name until the rename takes it away;
    // the close after it has nothing left to report, fsync having flushed
    // every write.
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard(FileStep::rename, errno);
    return std::nullopt;
}

void remove_unheld_temp(const std::filesystem::path& temp) {
    // Only a regular file is opened: opening a device can act on it.
    struct stat named{};
    if (::lstat(temp.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
    UniqueFd file(::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    // Held by this lock, the file can no longer be renamed or removed by a
    // writer: if the name still refers to it, the removal takes this file.
    if (name_refers_to(temp, file.get())) ::unlink(temp.c_str());
}

void remove_unheld_temps(const std::filesystem::path& folder, bool (*is_temp_name)(std::string_view)) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (is_temp_name(it->path().filename().native())) remove_unheld_temp(it->path());
}

}  // namespace luia
