// The export's peak memory on huge photos, through the export command itself,
// the export in a child process of its own.
//
//   bench_export_huge_photos PHOTOS ROTATED [folder]
//     PHOTOS 16384 x 16384 PNG files (ROTATED 1: recorded as turned a
//     quarter) exported at once; the child's peak memory.

#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench_stats.h"
#include "export_runs.h"
#include "support/image_files.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

using luia::bench::Finished;
using luia::bench::load_average;
using luia::bench::require;
using luia::bench::start_export;
using luia::bench::wait_export;
using luia::bench::whole_jpeg;

// At 3 bytes per pixel a row is 49152 bytes and the whole image is 768 MiB of RGB.
constexpr std::size_t HUGE_SIDE = 16384;

// A grey-gradient RGB PNG written row by row, with an eXIf chunk recording
// orientation 6 when rotated.
void write_huge_png(const fs::path& path, bool rotated) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    require(out, "cannot write " + path.string());
    // Rows are written one by one, so only one row is ever held in memory.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    // Level 1 trades file size for writing speed.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, HUGE_SIDE, HUGE_SIDE, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<std::uint8_t> exif = testing::exif_tiff(6);
    // The EXIF block is built every time but attached only when rotated.
    if (rotated) png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    png_write_info(png, info);
    std::vector<std::uint8_t> row(HUGE_SIDE * 3);
    for (std::size_t y = 0; y < HUGE_SIDE; ++y) {
        // Red is x >> 6, so columns 0 to 16383 give values 0 to 255, each repeated over 64
        // columns; green does the same along y.
        for (std::size_t x = 0; x < HUGE_SIDE; ++x)
            row[x * 3] = static_cast<std::uint8_t>(x >> 6), row[x * 3 + 1] = static_cast<std::uint8_t>(y >> 6),
                    row[x * 3 + 2] = 128;
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

int memory_run(std::size_t count, bool rotated, const fs::path& folder) {
    fs::create_directories(folder / "in");
    // Plain and turned runs use separate source names, so neither reuses the other's file.
    const fs::path source = folder / "in" / (rotated ? "huge_turned.png" : "huge.png");
    if (!fs::exists(source)) write_huge_png(source, rotated);
    std::vector<fs::path> photos;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path link = folder / "in" / ((rotated ? "turned_" : "plain_") + std::to_string(i) + ".png");
        // Hard links give count photos for one file on disk.
        if (!fs::exists(link)) fs::create_hard_link(source, link);
        photos.push_back(link);
    }
    bench::export_catalogue(folder, photos, "{\"vignette\":20}");
    // Clearing the output means only files from this run are counted.
    fs::remove_all(folder / "out");
    const double load_before = load_average();
    const auto start = std::chrono::steady_clock::now();
    const Finished f = wait_export(start_export(folder), start);
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder / "out" / "Bench_LU_EXPORT"))
        written += whole_jpeg(entry.path()) ? 1 : 0;
    std::printf(
        "memory: %zu photos of %zu x %zu%s, %zu hardware threads: peak %.0f MB, %.1f s, %zu of %zu written; "
        "load %.1f before, %.1f after\n",
        count, HUGE_SIDE, HUGE_SIDE, rotated ? " turned a quarter" : "",
        static_cast<std::size_t>(std::thread::hardware_concurrency()), f.peak_mb, f.seconds, written, count,
        load_before, load_average());
    // The exit code follows only the child's status; the written count is just printed.
    return f.status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (int code = 0; bench::run_child_export(argc, argv, code)) return code;
    // strtoul gives 0 photos for a non-numeric count, and any ROTATED text other than "1" means
    // not rotated.
    if (argc >= 3)
        return memory_run(std::strtoul(argv[1], nullptr, 10), std::strcmp(argv[2], "1") == 0,
                          argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path() / "luia-export-safety-bench");
    std::fprintf(stderr, "usage: %s PHOTOS ROTATED(0|1) [folder]\n", argv[0]);
    return 2;
}
