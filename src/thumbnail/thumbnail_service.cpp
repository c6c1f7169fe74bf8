/*
 * Serves thumbnails through a disk cache and a pool of worker threads. serve_thumbnail opens the
 * photo and keys the cache on its path, size, change time, byte size and encoding form; only on a
 * miss does it make the thumbnail, and it stores the result unless the answer is the file itself.
 * ThumbnailService::request numbers each request and posts it to the workers. There the admit
 * callback starts a budget share with the photo's need before decoding, and the share is settled
 * afterwards whether the work succeeded or failed.
 */
#include "thumbnail/thumbnail_service.h"

#include <algorithm>
#include <new>
#include <thread>

#include "thumbnail/thumbnail_errors.h"

namespace luia {
namespace {

// Half the hardware threads, kept between 2 and 4; when hardware_concurrency reports 0, the result
// is 2.
unsigned worker_count() { return std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u); }

constexpr std::size_t MAX_THUMBNAIL_BUDGET = std::size_t{1} << 30;

}  // namespace

std::size_t thumbnail_memory_budget() { return quarter_of_memory(MAX_THUMBNAIL_BUDGET); }

Outcome<Thumbnail> serve_thumbnail(const std::filesystem::path& photo, int size, ThumbnailCache& cache,
                                   const AdmitPhoto& admit) {
    auto file = open_photo_file(photo, THUMBNAIL_PHOTO_LEADS);
    if (!file) return fail(file.error());
    // A changed file gives another key through its time or size, and the form keeps the 4:2:0 and
    // full-chroma encodings of one size apart.
    const ThumbnailKey key{photo.string(), size, file->file.modified_ns, file->file.size,
                           thumbnail_encoding(size).cache_form};
    if (auto cached = cache.find(key)) return Thumbnail{std::move(*cached), std::nullopt, "image/jpeg"};
    auto thumbnail = make_file_thumbnail(std::move(*file), photo, size, admit);
    if (thumbnail && !thumbnail->file) cache.store(key, thumbnail->bytes);
    return thumbnail;
}

ThumbnailService::ThumbnailService(std::filesystem::path cache_folder, std::uint64_t cache_bytes,
                                   std::size_t memory_budget)
    : cache_(std::move(cache_folder), cache_bytes), budget_(memory_budget), workers_(worker_count()) {}

void ThumbnailService::request(std::filesystem::path photo, int size, Done done) {
    // Numbers are taken in call order across threads; each worker passes its number to
    // budget_.start with the photo's need.
    const std::size_t number = requests_++;
    workers_.post([this, photo = std::move(photo), size, number, done = std::move(done)] {
        MemoryBudget::Share share;
        Outcome<Thumbnail> thumbnail = [&]() -> Outcome<Thumbnail> {
            try {
                return serve_thumbnail(photo, size, cache_,
                                       [&](std::size_t need) { budget_.start(share, need, number); });
            } catch (const std::bad_alloc&) {
                return fail("out of memory");
            }
        }();
        // Reached on every path after the try, so a share started before a failure or a bad_alloc
        // is settled too.
        budget_.settle(share, 0);
        done(std::move(thumbnail));
    });
}

}  // namespace luia
