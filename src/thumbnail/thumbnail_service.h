#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "model/outcome.h"
#include "platform/job_queue.h"
#include "thumbnail/thumbnail_cache.h"
#include "thumbnail/thumbnail_image.h"

namespace luia {

inline constexpr std::uint64_t THUMBNAIL_CACHE_BYTES = std::uint64_t{256} << 20;

// The thumbnail of a photo already found in scope: from the cache when the
// file is unchanged, else made and stored.
Outcome<Thumbnail> serve_thumbnail(const std::filesystem::path& photo, int size, ThumbnailCache& cache);

// Thumbnails are made on a few threads of their own, so that neither the
// window's main thread nor the command thread waits for a decode.
class ThumbnailService {
public:
    using Done = std::function<void(Outcome<Thumbnail>)>;

    explicit ThumbnailService(std::filesystem::path cache_folder, std::uint64_t cache_bytes = THUMBNAIL_CACHE_BYTES);

    // `done` runs on a worker thread.
    void request(std::filesystem::path photo, int size, Done done);

    // Drops the requests not yet started and stops the workers.
    void cancel() { workers_.cancel(); }

private:
    ThumbnailCache cache_;
    JobQueue workers_;  // last: its threads stop before the cache goes
};

}  // namespace luia
