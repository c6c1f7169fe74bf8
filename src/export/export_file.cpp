#include "export/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "export/render_errors.h"
#include "export/unique_fd.h"

namespace luia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMP_PREFIX = ".lu-export-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";

// ".lu-export-{process}-{thread}.tmp": one name per worker thread, so that
// workers never share a temporary file.
std::string temp_name() {
    return std::string(TEMP_PREFIX) + std::to_string(::getpid()) + "-" + std::to_string(::gettid()) +
           std::string(TEMP_SUFFIX);
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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

Status write_export_file(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const fs::path temp = target.parent_path() / temp_name();
    UniqueFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!file) return fail_with(CREATE_FAILED, errno_text(errno));
    auto discard = [&](const char* lead, int error) {
        ::unlink(temp.c_str());
        return fail_with(lead, errno_text(error));
    };
    // The data must be on disk before the name points at it: after a crash
    // the name then holds either the earlier file or the whole new one.
    if (!write_all(file.get(), bytes) || ::fsync(file.get()) != 0) return discard(SAVE_FAILED, errno);
    if (file.close() != 0) return discard(SAVE_FAILED, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return discard(CREATE_FAILED, errno);
    return {};
}

bool is_export_temp_name(std::string_view name) {
    if (!name.starts_with(TEMP_PREFIX) || !name.ends_with(TEMP_SUFFIX)) return false;
    const std::string_view ids = name.substr(TEMP_PREFIX.size(), name.size() - TEMP_PREFIX.size() - TEMP_SUFFIX.size());
    const std::size_t dash = ids.find('-');
    return dash != std::string_view::npos && all_digits(ids.substr(0, dash)) && all_digits(ids.substr(dash + 1));
}

void remove_leftover_export_files(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (is_export_temp_name(it->path().filename().string()) &&
            it->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(it->path(), ignored);
    }
}

void sync_export_folder(const fs::path& folder) {
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.get());
}

}  // namespace luia
