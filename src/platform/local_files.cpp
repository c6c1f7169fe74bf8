#include "platform/local_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/content_types.h"
#include "platform/percent_encoding.h"

namespace luia {
namespace fs = std::filesystem;

bool matches_path_pattern(std::string_view pattern, std::string_view path) {
    if (pattern.empty()) return path.empty();
    if (pattern.starts_with("**")) {
        const auto rest = pattern.substr(2);
        for (std::size_t skip = 0; skip <= path.size(); ++skip)
            if (matches_path_pattern(rest, path.substr(skip))) return true;
        return false;
    }
    if (pattern[0] == '*') {
        const auto rest = pattern.substr(1);
        for (std::size_t skip = 0; skip <= path.size(); ++skip) {
            if (matches_path_pattern(rest, path.substr(skip))) return true;
            if (skip < path.size() && path[skip] == '/') break;
        }
        return false;
    }
    if (path.empty()) return false;
    if (pattern[0] == '?' ? path[0] == '/' : pattern[0] != path[0]) return false;
    return matches_path_pattern(pattern.substr(1), path.substr(1));
}

Outcome<fs::path> local_file_path(std::string_view encoded_path, const std::vector<std::string>& scope) {
    const auto decoded = percent_decode(encoded_path);
    if (!decoded) return fail("the local-file URL is not a valid encoded path");
    const fs::path named(*decoded);
    if (!named.is_absolute()) return fail("the local-file URL does not name an absolute path");
    const fs::path plain = named.lexically_normal();
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(plain, error);
    const auto in_scope = [&](const fs::path& path) {
        return std::any_of(scope.begin(), scope.end(),
                           [&](const std::string& pattern) { return matches_path_pattern(pattern, path.string()); });
    };
    // Both the path as named and where its links lead must lie in the scope.
    if (!in_scope(plain) || (!error && !in_scope(resolved))) return fail("the path is outside the local-file scope");
    return plain;
}

Outcome<LocalFileRequest> local_file_request(std::string_view encoded_path, std::string_view query,
                                             const std::vector<std::string>& scope) {
    auto path = local_file_path(encoded_path, scope);
    if (!path) return fail(path.error());
    if (query.empty()) return LocalFileRequest{std::move(*path), std::nullopt};
    constexpr std::string_view field = "thumbnail=";
    const std::string_view digits = query.starts_with(field) ? query.substr(field.size()) : std::string_view();
    int size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || size < 1 ||
        size > MAX_THUMBNAIL_SIZE)
        return fail("the local-file URL asks for an unknown form of the file");
    return LocalFileRequest{std::move(*path), size};
}

LocalFile::~LocalFile() {
    if (fd_ >= 0) ::close(fd_);
}

LocalFile::LocalFile(LocalFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      modified_ns_(other.modified_ns_),
      content_type_(std::move(other.content_type_)) {}

int LocalFile::release() { return std::exchange(fd_, -1); }

Outcome<std::size_t> LocalFile::read_at(std::uint64_t offset, char* out, std::size_t size) {
    for (;;) {
        const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    }
}

Outcome<std::string> LocalFile::read_all() {
    std::string bytes(size_, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const auto got = read_at(filled, bytes.data() + filled, bytes.size() - filled);
        if (!got) return fail(got.error());
        if (*got == 0) break;
        filled += *got;
    }
    bytes.resize(filled);
    return bytes;
}

Outcome<LocalFile> open_local_file(const fs::path& path) {
    // Non-blocking open so that a FIFO cannot hang the request.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::string("cannot open the file: ") + std::strerror(errno));
    LocalFile file(fd, 0, std::string(content_type_for(path.filename().string())));
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(std::string("cannot read the file: ") + std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return fail("not a regular file");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.set_size(static_cast<std::uint64_t>(info.st_size));
    file.set_modified_ns(std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec);
    return file;
}

}  // namespace luia
