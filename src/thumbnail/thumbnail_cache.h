#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace luia {

// What a cached thumbnail was made from: a change of the photo's file gives another key.
struct ThumbnailKey {
    std::string path;
    int size = 0;
    std::int64_t modified_ns = 0;
    std::uint64_t file_size = 0;
    // The encoding, when it is not the tiles' first one.
    std::string_view form;
};

// Thumbnails kept on disk across runs, one file each, at most `max_bytes` in
// all, whatever number of processes share the folder: when a store goes
// over, the least recently used files go first. Each file starts with its
// full key, so that a name collision is only a miss.
class ThumbnailCache {
  public:
    ThumbnailCache(std::filesystem::path folder, std::uint64_t max_bytes);

    // The thumbnail stored under key; marks it as just used.
    std::optional<std::string> find(const ThumbnailKey& key) const;

    // Written to a temporary file, flushed and renamed over the entry, so that
    // a crash never leaves a half-written entry; room is made first. An entry
    // larger than the bound is not kept. Failures only cost the entry.
    void store(const ThumbnailKey& key, std::string_view bytes);

  private:
    std::filesystem::path entry_path(const ThumbnailKey& key) const;
    // Removes the least recently used files; the folder's bytes after.
    std::uint64_t trim(std::uint64_t incoming) const;

    std::filesystem::path folder_;
    std::uint64_t max_bytes_;
    std::mutex mutex_;
};

}  // namespace luia
