// What an export leaves on disk when it is killed, and its peak memory on
// huge photos; through the export command itself, each export in a child
// process of its own.
//
//   bench_export_safety crash [folder]
//     12 photos exported in update mode, then the same export (with other
//     settings) killed with SIGKILL at 10 random moments; after each kill
//     every file under a final name must decode completely.
//   bench_export_safety memory PHOTOS ROTATED [folder]
//     PHOTOS 16384 x 16384 PNG files (ROTATED 1: recorded as turned a
//     quarter) exported at once; the child's peak memory.
//   bench_export_safety two ROUNDS [folder]
//     Two instances (each a process with its own data folder) export the
//     same 240-photo project into one destination at once, the second
//     starting at a random moment of the first's run, ROUNDS times; every
//     photo either instance fails to write is counted as lost.

#include <png.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_app.h"
#include "catalogue/database.h"
#include "export/export_command.h"
#include "image/image_decoders.h"
#include "support/image_files.h"
#include "bench_stats.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

using luia::bench::load_average;

constexpr std::size_t CRASH_PHOTOS = 12;
constexpr int KILLS = 10;
constexpr std::size_t HUGE_SIDE = 16384;
constexpr std::size_t TWO_PHOTOS = 240;

using luia::bench::BenchApp;

// A data folder of its own, the destination as every folder answer.
BenchApp bench_app(const fs::path& folder, const fs::path& data = "data") {
    return BenchApp(folder / data, folder / "out");
}

void require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

// One project "Bench" with these photos (JPEG or PNG by extension).
void catalogue(const fs::path& folder, const std::vector<fs::path>& photos, const std::string& settings,
               const fs::path& data = "data") {
    fs::remove_all(folder / data);
    BenchApp app = bench_app(folder, data);
    auto db = open_database(app);
    require(db.has_value(), "database");
    require(db->run("INSERT INTO projects (id, name, client, status, created_at, manual_settings)"
                    " VALUES ('p', 'Bench', 'c', 'ready', '1', ?1)",
                    settings)
                .has_value(),
            "project");
    for (const fs::path& photo : photos) {
        require(db->run("INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable,"
                        " selection_status, imported_at) VALUES ('p', ?1, ?2, ?3, 1, 1, 'unreviewed', '1')",
                        photo.filename().string(), photo.string(), photo.extension().string().substr(1))
                    .has_value(),
                "photo");
    }
}

void set_settings(const fs::path& folder, const std::string& settings) {
    BenchApp app = bench_app(folder);
    auto db = open_database(app);
    require(db && db->run("UPDATE projects SET manual_settings = ?1", settings).has_value(), "settings");
}

// The child: one export in update mode.
int run_export(const fs::path& folder) {
    BenchApp app = bench_app(folder);
    const ExportProjectPayload payload{"p", false, "update", std::nullopt};
    return export_project_photos(app, payload).has_value() ? 0 : 1;
}

// The child of the two-instance run: a fresh export; prints the photos
// written and the photos failed.
int run_fresh_export(const fs::path& folder, const fs::path& data) {
    BenchApp app = bench_app(folder, data);
    const ExportProjectPayload payload{"p", false, "new", std::nullopt};
    auto result = export_project_photos(app, payload);
    if (!result) return 1;
    std::printf("%llu %llu\n", static_cast<unsigned long long>(result->exported_total),
                static_cast<unsigned long long>(result->skipped_total));
    return 0;
}

// The child runs this program again with the arguments given; its standard
// output goes to out_fd when one is given.
pid_t start_child(std::vector<std::string> args, int out_fd = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
        const std::string self = fs::canonical("/proc/self/exe").string();
        std::vector<char*> argv{const_cast<char*>(self.c_str())};
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(self.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

pid_t start_export(const fs::path& folder) { return start_child({"--export", folder.string()}); }

struct Finished {
    int status = 0;
    double seconds = 0;
    double peak_mb = 0;
};

Finished wait_export(pid_t pid, std::chrono::steady_clock::time_point start) {
    Finished f;
    rusage usage{};
    wait4(pid, &f.status, 0, &usage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peak_mb = usage.ru_maxrss / 1024.0;
    return f;
}

bool whole_jpeg(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const std::vector<std::uint8_t> bytes = testing::read_file(path);
    const auto info = read_image_header(ImageFormat::jpeg, bytes);
    if (!info) return false;
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    return decode_image(ImageFormat::jpeg, bytes, *info, rgba.data()).has_value();
}

int crash_run(const fs::path& folder) {
    fs::create_directories(folder / "in");
    std::vector<fs::path> photos;
    for (std::size_t i = 0; i < CRASH_PHOTOS; ++i) {
        const fs::path path = folder / "in" / ("photo_" + std::to_string(i) + ".jpg");
        if (!fs::exists(path))
            testing::write_file(path, testing::encode_jpeg_file(testing::photo_like_image(3000, 2000, i)));
        photos.push_back(path);
    }
    catalogue(folder, photos, "{}");
    fs::remove_all(folder / "out");
    const auto start = std::chrono::steady_clock::now();
    const Finished earlier = wait_export(start_export(folder), start);
    require(earlier.status == 0, "the first export failed");
    const fs::path exported = folder / "out" / "Bench_LU_EXPORT";
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(exported)) names.push_back(entry.path());
    require(names.size() == CRASH_PHOTOS, "the first export wrote " + std::to_string(names.size()) + " files");

    std::printf("crash run: %zu photos of 3000 x 2000, update mode, one uninterrupted export %.2f s; load %.1f\n",
                CRASH_PHOTOS, earlier.seconds, load_average());
    std::mt19937 random(2026);
    int kills_with_damage = 0, broken_total = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        set_settings(folder, kill % 2 ? "{\"exposure\":30}" : "{\"contrast\":25}");
        const double delay = std::uniform_real_distribution<double>(0.05, 1.0)(random) * earlier.seconds;
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = start_export(folder);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(pid, SIGKILL);
        wait_export(pid, started);
        int broken = 0, temporary = 0;
        for (const fs::path& name : names) broken += whole_jpeg(name) ? 0 : 1;
        for (const auto& entry : fs::directory_iterator(exported))
            temporary += entry.path().filename().string().starts_with(".") ? 1 : 0;
        std::printf("  kill %2d at %.2f s: %d of %zu final names broken, %d temporary files\n", kill + 1, delay,
                    broken, names.size(), temporary);
        broken_total += broken;
        kills_with_damage += broken ? 1 : 0;
    }
    std::printf("kills that left a broken final file: %d of %d; broken files in all: %d; load %.1f\n",
                kills_with_damage, KILLS, broken_total, load_average());
    return 0;
}

// A grey-gradient RGB PNG written row by row, with an eXIf chunk recording
// orientation 6 when rotated.
void write_huge_png(const fs::path& path, bool rotated) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    require(out, "cannot write " + path.string());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, HUGE_SIDE, HUGE_SIDE, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<std::uint8_t> exif = testing::exif_tiff(6);
    if (rotated) png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    png_write_info(png, info);
    std::vector<std::uint8_t> row(HUGE_SIDE * 3);
    for (std::size_t y = 0; y < HUGE_SIDE; ++y) {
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
    const fs::path source = folder / "in" / (rotated ? "huge_turned.png" : "huge.png");
    if (!fs::exists(source)) write_huge_png(source, rotated);
    std::vector<fs::path> photos;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path link = folder / "in" / ((rotated ? "turned_" : "plain_") + std::to_string(i) + ".png");
        if (!fs::exists(link)) fs::create_hard_link(source, link);
        photos.push_back(link);
    }
    catalogue(folder, photos, "{\"vignette\":20}");
    fs::remove_all(folder / "out");
    const double load_before = load_average();
    const auto start = std::chrono::steady_clock::now();
    const Finished f = wait_export(start_export(folder), start);
    std::size_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder / "out" / "Bench_LU_EXPORT"))
        written += whole_jpeg(entry.path()) ? 1 : 0;
    std::printf("memory: %zu photos of %zu x %zu%s, %zu hardware threads: peak %.0f MB, %.1f s, %zu of %zu written; "
                "load %.1f before, %.1f after\n",
                count, HUGE_SIDE, HUGE_SIDE, rotated ? " turned a quarter" : "",
                static_cast<std::size_t>(std::thread::hardware_concurrency()), f.peak_mb, f.seconds, written, count,
                load_before, load_average());
    return f.status == 0 ? 0 : 1;
}

struct FreshExport {
    pid_t pid = -1;
    std::FILE* output = nullptr;
};

FreshExport start_fresh_export(const fs::path& folder, const std::string& data) {
    int pipe_fds[2];
    require(pipe(pipe_fds) == 0, "pipe");
    FreshExport started{start_child({"--export-new", folder.string(), data}, pipe_fds[1])};
    close(pipe_fds[1]);
    started.output = fdopen(pipe_fds[0], "r");
    return started;
}

struct FreshCounts {
    unsigned long long exported = 0, skipped = 0;
    double seconds = 0;
};

FreshCounts wait_fresh_export(FreshExport started, std::chrono::steady_clock::time_point start) {
    FreshCounts counts;
    const bool read = std::fscanf(started.output, "%llu %llu", &counts.exported, &counts.skipped) == 2;
    std::fclose(started.output);
    const Finished f = wait_export(started.pid, start);
    require(read && f.status == 0, "an export failed as a whole");
    counts.seconds = f.seconds;
    return counts;
}

int two_run(int rounds, const fs::path& folder) {
    fs::create_directories(folder / "in");
    std::vector<fs::path> sources;
    for (std::size_t i = 0; i < 8; ++i) {
        const fs::path path = folder / "in" / ("source_" + std::to_string(i) + ".jpg");
        if (!fs::exists(path))
            testing::write_file(path, testing::encode_jpeg_file(testing::photo_like_image(2400, 1600, i)));
        sources.push_back(path);
    }
    std::vector<fs::path> photos;
    for (std::size_t i = 0; i < TWO_PHOTOS; ++i) {
        const fs::path link = folder / "in" / ("photo_" + std::to_string(i) + ".jpg");
        if (!fs::exists(link)) fs::create_hard_link(sources[i % sources.size()], link);
        photos.push_back(link);
    }
    catalogue(folder, photos, "{\"exposure\":10}", "data_a");
    catalogue(folder, photos, "{\"exposure\":10}", "data_b");
    fs::remove_all(folder / "out");

    // One export alone gives the span over which the second one starts.
    auto start = std::chrono::steady_clock::now();
    const FreshCounts alone = wait_fresh_export(start_fresh_export(folder, "data_a"), start);
    std::printf("two instances: %zu photos of 2400 x 1600, one export alone %.2f s (%llu written); load %.1f\n",
                TWO_PHOTOS, alone.seconds, alone.exported, load_average());
    std::mt19937 random(25);
    unsigned long long lost = 0, total = 0;
    int rounds_with_loss = 0;
    for (int round = 0; round < rounds; ++round) {
        const double delay = std::uniform_real_distribution<double>(0.0, 0.9)(random) * alone.seconds;
        start = std::chrono::steady_clock::now();
        const FreshExport first = start_fresh_export(folder, "data_a");
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        const auto second_start = std::chrono::steady_clock::now();
        const FreshExport second = start_fresh_export(folder, "data_b");
        const FreshCounts a = wait_fresh_export(first, start);
        const FreshCounts b = wait_fresh_export(second, second_start);
        const unsigned long long round_lost = a.skipped + b.skipped;
        std::printf("  round %2d, second after %.2f s: lost %llu + %llu of %zu + %zu\n", round + 1, delay, a.skipped,
                    b.skipped, TWO_PHOTOS, TWO_PHOTOS);
        lost += round_lost;
        total += 2 * TWO_PHOTOS;
        rounds_with_loss += round_lost ? 1 : 0;
    }
    std::printf("lost photos: %llu of %llu; rounds with a loss: %d of %d; load %.1f\n", lost, total, rounds_with_loss,
                rounds, load_average());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--export") == 0) return run_export(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--export-new") == 0) return run_fresh_export(argv[2], argv[3]);
    const fs::path fallback = fs::temp_directory_path() / "luia-export-safety-bench";
    if (argc >= 2 && std::strcmp(argv[1], "crash") == 0) return crash_run(argc > 2 ? fs::path(argv[2]) : fallback);
    if (argc >= 4 && std::strcmp(argv[1], "memory") == 0)
        return memory_run(std::strtoul(argv[2], nullptr, 10), std::strcmp(argv[3], "1") == 0,
                          argc > 4 ? fs::path(argv[4]) : fallback);
    if (argc >= 3 && std::strcmp(argv[1], "two") == 0)
        return two_run(std::atoi(argv[2]), argc > 3 ? fs::path(argv[3]) : fallback);
    std::fprintf(stderr, "usage: %s crash [folder] | memory PHOTOS ROTATED(0|1) [folder] | two ROUNDS [folder]\n",
                 argv[0]);
    return 2;
}
