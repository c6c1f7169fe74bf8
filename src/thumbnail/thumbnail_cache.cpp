#include "thumbnail/thumbnail_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "files/regular_file.h"
#include "files/replace_file.h"

namespace luia {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view ENTRY_SUFFIX = ".thumb";

// Paths hold no NUL, so the header is unambiguous.
std::string key_header(const ThumbnailKey& key) {
    std::string header = key.path;
    header += '\0';
    header += std::to_string(key.size) + ' ' + std::to_string(key.modified_ns) + ' ' + std::to_string(key.file_size);
    if (!key.form.empty()) (header += ' ') += key.form;
    header += '\0';
    return header;
}

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

std::optional<std::string> read_whole(const fs::path& path) {
    auto file = open_regular_file(path);
    if (!file) return std::nullopt;
    std::string bytes(file->size, '\0');
    const ssize_t got = read_file_at(file->fd.get(), 0, bytes.data(), bytes.size());
    if (got < 0) return std::string();
    bytes.resize(static_cast<std::size_t>(got));
    return bytes;
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::uint64_t size;
};

std::vector<Entry> list_entries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code stat_error;
        const auto size = it->file_size(stat_error);
        const auto used = it->last_write_time(stat_error);
        if (!stat_error && it->is_regular_file(stat_error)) entries.push_back({it->path(), used, size});
    }
    return entries;
}

}  // namespace

ThumbnailCache::ThumbnailCache(fs::path folder, std::uint64_t max_bytes)
    : folder_(std::move(folder)), max_bytes_(max_bytes) {}

fs::path ThumbnailCache::entry_path(const ThumbnailKey& key) const {
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(fnv1a(key_header(key))));
    return folder_ / (std::string(name) + std::string(ENTRY_SUFFIX));
}

std::optional<std::string> ThumbnailCache::find(const ThumbnailKey& key) const {
    const fs::path path = entry_path(key);
    auto bytes = read_whole(path);
    const std::string header = key_header(key);
    if (!bytes || bytes->size() <= header.size() || !bytes->starts_with(header)) return std::nullopt;
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    bytes->erase(0, header.size());
    return bytes;
}

// Under the lock from the first count to the rename, so that the folder,
// the temporary file included, never holds more than the bound.
void ThumbnailCache::store(const ThumbnailKey& key, std::string_view bytes) {
    const std::string header = key_header(key);
    const std::uint64_t size = header.size() + bytes.size();
    if (size > max_bytes_) return;
    std::lock_guard lock(mutex_);
    std::error_code error;
    fs::create_directories(folder_, error);
    if (!total_bytes_) {
        total_bytes_ = 0;
        for (const auto& entry : list_entries(folder_)) *total_bytes_ += entry.size;
    }
    if (*total_bytes_ + size > max_bytes_) trim(size);
    if (*total_bytes_ + size > max_bytes_) return;  // files that could not be removed
    const fs::path path = entry_path(key);
    const fs::path temporary = path.string() + "." + std::to_string(::getpid());
    struct stat replaced {};
    const std::uint64_t replaced_size = ::stat(path.c_str(), &replaced) == 0 ? replaced.st_size : 0;
    if (replace_file(path, temporary, {as_bytes(header), as_bytes(bytes)}, 0600)) return;
    *total_bytes_ = *total_bytes_ + size - std::min(*total_bytes_ + size, replaced_size);
}

// Down to three quarters of the bound beside the incoming entry, so that the
// next stores do not each scan the folder.
void ThumbnailCache::trim(std::uint64_t incoming) {
    auto entries = list_entries(folder_);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    std::uint64_t total = 0;
    for (const auto& entry : entries) total += entry.size;
    const std::uint64_t goal = max_bytes_ / 4 * 3 - std::min(max_bytes_ / 4 * 3, incoming);
    for (const auto& entry : entries) {
        if (total <= goal) break;
        std::error_code error;
        if (fs::remove(entry.path, error)) total -= entry.size;
    }
    total_bytes_ = total;
}

}  // namespace luia
