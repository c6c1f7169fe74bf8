#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "jobs/job_queue.h"
#include "jobs/memory_budget.h"
#include "model/outcome.h"
#include "thumbnail/thumbnail_cache.h"
#include "thumbnail/thumbnail_image.h"

namespace luia {

inline constexpr std::uint64_t THUMBNAIL_CACHE_BYTES = std::uint64_t{256} << 20;

// The memory that the thumbnail workers may hold at once: a quarter of the
// physical memory, at most 1 GiB.
std::size_t thumbnail_memory_budget();

// The thumbnail of a photo already found in scope: from the cache when the
// file is unchanged, else made (admit is called before the photo is read
// past its first bytes) and stored; a photo answered as its own file is
// never stored.
Outcome<Thumbnail> serve_thumbnail(const std::filesystem::path& photo, int size, ThumbnailCache& cache,
                                   const AdmitPhoto& admit = {});

// Thumbnails are made on a few threads of their own, so that neither the
// window's main thread nor the command thread waits for a decode. The
// photos being made fit in a memory budget, as the export's do: each is
// admitted from its header's estimate, the earliest request first, and one
// larger than the whole budget runs alone.
class ThumbnailService {
  public:
    using Done = std::function<void(Outcome<Thumbnail>)>;

    explicit ThumbnailService(std::filesystem::path cache_folder, std::uint64_t cache_bytes = THUMBNAIL_CACHE_BYTES,
                              std::size_t memory_budget = thumbnail_memory_budget());

    // `done` runs on a worker thread, once for every request.
    void request(std::filesystem::path photo, int size, Done done);

    // Drops the requests not yet started and stops the workers.
    void cancel() { workers_.cancel(); }

  private:
    ThumbnailCache cache_;
    MemoryBudget budget_;
    std::atomic<std::size_t> requests_ = 0;
    JobQueue workers_;  // last: its threads stop before the cache and the budget go
};

}  // namespace luia
