// Grid thumbnail making beside its floor, in one run.
//
//   bench_thumbnail [photo.jpg]
//
// One 24 MP camera-like JPEG (written by ImageMagick when none is given),
// made into a thumbnail whose shorter side is 256 pixels, JPEG quality 80:
//   (a) the floor: the scaled decode alone (the IDCT at 1/8 here, as
//       djpeg -scale 1/8 does), the least any thumbnail of this photo costs;
//   (b) the program's own thumbnail (scaled decode, box reduction, orientation);
//   (c) libvips' thumbnail operation (shrink-on-load, orientation), when built with it.
// Each in a child process of its own, so that its peak memory is its own;
// best of three runs of 10 thumbnails each, the ways interleaved; wall and CPU
// time per thumbnail. One thread each: run it pinned (taskset -c N).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_photo.h"
#include "bench_stats.h"
#include "image/scaled_decode.h"
#include "thumbnail/thumbnail_image.h"
#ifdef LUIA_BENCH_VIPS
#include <vips/vips.h>
#endif

namespace fs = std::filesystem;
using namespace luia;

namespace {

constexpr int SIZE = 256;
constexpr int ROUNDS = 10;

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One thumbnail the given way; its byte count, or 0 on failure.
std::size_t make_one(char way, const std::vector<std::uint8_t>& file) {
    if (way == 'a') {
        const auto decoded = decode_scaled_image(ImageFormat::jpeg, FileBytes(file.data(), file.size()), SIZE);
        return decoded ? decoded->pixels.size() : 0;
    }
    if (way == 'b') {
        const auto thumbnail = make_thumbnail(FileBytes(file.data(), file.size()), "photo.jpg", SIZE);
        return thumbnail ? thumbnail->bytes.size() : 0;
    }
#ifdef LUIA_BENCH_VIPS
    VipsImage* out = nullptr;
    // The same bound as (b): the shorter side at SIZE.
    if (vips_thumbnail_buffer(const_cast<std::uint8_t*>(file.data()), file.size(), &out, 100000, "height", SIZE,
                              nullptr) != 0)
        return 0;
    void* jpeg = nullptr;
    std::size_t length = 0;
    const int failed = vips_jpegsave_buffer(out, &jpeg, &length, "Q", 80, nullptr);
    g_object_unref(out);
    g_free(jpeg);
    return failed ? 0 : length;
#else
    return 0;
#endif
}

int run_way(char way, const fs::path& photo) {
#ifdef LUIA_BENCH_VIPS
    if (way == 'c') {
        if (VIPS_INIT("bench_thumbnail")) return 1;
        vips_cache_set_max(0);
    }
#endif
    const auto file = read_bytes(photo);
    for (int i = 0; i < ROUNDS; ++i)
        if (make_one(way, file) == 0) return 1;
    return 0;
}

struct Measured {
    double wall_ms = 0, cpu_ms = 0, peak_mb = 0;
    bool ok = false;
};

Measured run_child(const std::string& self, char way, const fs::path& photo) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string name(1, way);
        execl(self.c_str(), self.c_str(), "--way", name.c_str(), photo.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Measured m;
    m.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / ROUNDS;
    m.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 / ROUNDS +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3 / ROUNDS;
    m.peak_mb = usage.ru_maxrss / 1024.0;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--way") == 0) return run_way(argv[2][0], argv[3]);
    const auto made = luia::bench::bench_photo(argc, argv);
    if (!made) return 1;
    const fs::path photo = *made;
    const std::string self = fs::canonical("/proc/self/exe").string();
    std::printf("%s, shorter side %d, %d thumbnails per run; load average %.1f before the run\n",
                photo.filename().c_str(), SIZE, ROUNDS, luia::bench::load_average());
    std::printf("%-38s %12s %12s %9s %12s\n", "way", "wall ms/one", "CPU ms/one", "peak MB", "wall vs (a)");
    const char* names[] = {"(a) floor: scaled decode alone", "(b) own: scaled decode + box", "(c) libvips thumbnail"};
#ifdef LUIA_BENCH_VIPS
    const std::string ways = "abc";
#else
    const std::string ways = "ab";
#endif
    // Interleaved, a b c a b c ..., so that a change in the machine's load
    // touches every way alike.
    Measured best[3];
    for (int run = 0; run < 3; ++run)
        for (char way : ways) {
            const Measured m = run_child(self, way, photo);
            Measured& kept = best[way - 'a'];
            if (run == 0 || m.wall_ms < kept.wall_ms) kept = m;
        }
    for (char way : ways) {
        const Measured& m = best[way - 'a'];
        std::printf("%-38s %12.1f %12.1f %9.0f %11.2fx%s\n", names[way - 'a'], m.wall_ms, m.cpu_ms, m.peak_mb,
                    m.wall_ms / best[0].wall_ms, m.ok ? "" : "  (failed)");
    }
    std::printf("load average %.1f after the run\n", luia::bench::load_average());
    return 0;
}
