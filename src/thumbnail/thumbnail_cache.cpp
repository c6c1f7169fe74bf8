#include "thumbnail/thumbnail_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <vector>

#include "files/count_file.h"
#include "files/regular_file.h"
#include "files/replace_file.h"

namespace luia {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view ENTRY_SUFFIX = ".thumb";

// The folder's bytes, its own included, as a count file, so that every
// process on one data folder keeps to the same bound.
constexpr std::string_view COUNT_FILE = "bytes.lock";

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

// Every file but the count: the entries and any temporary file left by a writer that was killed.
std::vector<Entry> list_entries(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == COUNT_FILE) continue;
        std::error_code stat_error;
        const auto size = it->file_size(stat_error);
        const auto used = it->last_write_time(stat_error);
        if (!stat_error && it->is_regular_file(stat_error)) entries.push_back({it->path(), used, size});
    }
    return entries;
}

std::uint64_t counted_bytes(const std::vector<Entry>& entries) {
    std::uint64_t total = COUNT_FILE_DIGITS;
    for (const auto& entry : entries) total += entry.size;
    return total;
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

// Under both locks from the count to the rename, so that the folder, the
// temporary file included, never holds more than the bound. The mutex keeps
// this process's threads in turn, the count file's flock other processes.
// The entry is counted before its temporary file is made: a writer killed
// midway leaves the count too high, never too low, until a trim counts the
// folder again.
void ThumbnailCache::store(const ThumbnailKey& key, std::string_view bytes) {
    const std::string header = key_header(key);
    const std::uint64_t size = header.size() + bytes.size();
    if (size + COUNT_FILE_DIGITS > max_bytes_) return;
    std::lock_guard lock(mutex_);
    std::error_code error;
    fs::create_directories(folder_, error);
    const UniqueFd count = open_locked_count(folder_ / COUNT_FILE);
    if (!count) return;
    const auto known = read_count(count.get());
    std::uint64_t total = known ? *known : counted_bytes(list_entries(folder_));
    if (total + size > max_bytes_) total = trim(size);
    if (total + size > max_bytes_) return write_count(count.get(), total);  // files that could not be removed
    const fs::path path = entry_path(key);
    const fs::path temporary = path.string() + "." + std::to_string(::getpid());
    struct stat replaced{};
    const std::uint64_t replaced_size = ::stat(path.c_str(), &replaced) == 0 ? replaced.st_size : 0;
    write_count(count.get(), total + size);
    if (replace_file(path, temporary, {as_bytes(header), as_bytes(bytes)}, 0600))
        return write_count(count.get(), total);
    write_count(count.get(), total + size - std::min(total + size, replaced_size));
}

// Down to three quarters of the bound beside the incoming entry, so that the
// next stores do not each scan the folder.
std::uint64_t ThumbnailCache::trim(std::uint64_t incoming) const {
    auto entries = list_entries(folder_);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    std::uint64_t total = counted_bytes(entries);
    const std::uint64_t goal = max_bytes_ / 4 * 3 - std::min(max_bytes_ / 4 * 3, incoming);
    for (const auto& entry : entries) {
        if (total <= goal) break;
        std::error_code error;
        if (fs::remove(entry.path, error)) total -= entry.size;
    }
    return total;
}

}  // namespace luia
