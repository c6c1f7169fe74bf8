// One thumbnail request per photo, as the window serves it: through a
// thumbnail cache of its own bound, in a fresh folder. For each photo it
// prints the answer (made, the file itself, or the failure's text), its
// bytes, the cache's bytes on disk after it, and the wall time; at the end the
// process's peak resident memory. With --out, the bytes of every made
// thumbnail are written there (named by the photo's position), so that two
// builds can be compared byte for byte.
//
//   bench_thumbnail_request [--size N] [--out FOLDER] photo...

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_stats.h"
#include "thumbnail/thumbnail_service.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

std::uint64_t folder_bytes(const fs::path& folder) {
    std::uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) total += it->file_size(error);
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 256;
    fs::path out;
    int first = 1;
    for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
        if (std::strcmp(argv[first], "--size") == 0)
            size = std::atoi(argv[first + 1]);
        else if (std::strcmp(argv[first], "--out") == 0)
            out = argv[first + 1];
    }
    const fs::path cache_folder = fs::temp_directory_path() / ("luia-thumbnail-request-" + std::to_string(getpid()));
    ThumbnailCache cache(cache_folder, THUMBNAIL_CACHE_BYTES);
    if (!out.empty()) fs::create_directories(out);
    std::printf("shorter side %d; load average %.1f\n", size, luia::bench::load_average());
    for (int i = first; i < argc; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto thumbnail = serve_thumbnail(argv[i], size, cache);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::string answer;
        std::uint64_t bytes = 0;
        if (!thumbnail) {
            answer = "failed: " + thumbnail.error();
        } else if (thumbnail->file) {
            answer = "the file itself, " + std::string(thumbnail->content_type);
            bytes = thumbnail->file->size;
        } else {
            answer = "made, " + std::string(thumbnail->content_type);
            bytes = thumbnail->bytes.size();
            if (!out.empty())
                std::ofstream(out / (std::to_string(i - first) + ".jpg"), std::ios::binary) << thumbnail->bytes;
        }
        std::printf("%s: %s; %llu bytes, cache %llu bytes, %.1f ms\n", argv[i], answer.c_str(),
                    static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(folder_bytes(cache_folder)),
                    ms);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.0f MiB\n", usage.ru_maxrss / 1024.0);
    fs::remove_all(cache_folder);
    return 0;
}
