#include "thumbnail/thumbnail_service.h"

#include <algorithm>
#include <thread>

#include "platform/local_files.h"

namespace luia {
namespace {

unsigned worker_count() { return std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u); }

}  // namespace

Outcome<Thumbnail> serve_thumbnail(const std::filesystem::path& photo, int size, ThumbnailCache& cache) {
    auto file = open_local_file(photo);
    if (!file) return fail(file.error());
    const ThumbnailKey key{photo.string(), size, file->modified_ns(), file->size()};
    if (auto cached = cache.find(key)) return Thumbnail{std::move(*cached), "image/jpeg"};
    const auto bytes = file->read_all();
    if (!bytes) return fail(bytes.error());
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    auto thumbnail = make_thumbnail(FileBytes(data, bytes->size()), photo, size);
    if (thumbnail && thumbnail->content_type == "image/jpeg") cache.store(key, thumbnail->bytes);
    return thumbnail;
}

ThumbnailService::ThumbnailService(std::filesystem::path cache_folder, std::uint64_t cache_bytes)
    : cache_(std::move(cache_folder), cache_bytes), workers_(worker_count()) {}

void ThumbnailService::request(std::filesystem::path photo, int size, Done done) {
    workers_.post([this, photo = std::move(photo), size, done = std::move(done)] {
        done(serve_thumbnail(photo, size, cache_));
    });
}

}  // namespace luia
