#include "files/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace luia {
namespace {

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
    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode));
    if (!file) return FileFailure{FileStep::create, errno};
    auto discard = [&](FileStep step, int error) {
        ::unlink(temp.c_str());
        return FileFailure{step, error};
    };
    // The data must be on disk before the name points at it: after a crash
    // the name then holds either the earlier file or the whole new one.
    for (const auto part : parts)
        if (!write_all(file.get(), part)) return discard(FileStep::write, errno);
    if (::fsync(file.get()) != 0) return discard(FileStep::write, errno);
    if (file.close() != 0) return discard(FileStep::write, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard(FileStep::rename, errno);
    return std::nullopt;
}

}  // namespace luia
