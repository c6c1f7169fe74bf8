// What an export leaves on disk when it is killed, and what two instances
// exporting into one folder at once lose; through the export command itself,
// each export in a child process of its own.
//
//   bench_export_crash_check crash [folder]
//     12 photos exported in update mode, then the same export (with other
//     settings) killed with SIGKILL at 10 random moments; after each kill
//     every file under a final name must decode completely.
//   bench_export_crash_check two ROUNDS [folder]
//     Two instances (each a process with its own data folder) export the
//     same 240-photo project into one destination at once, the second
//     starting at a random moment of the first's run, ROUNDS times; every
//     photo either instance fails to write is counted as lost.
//
// Each run exits with 1 when what it checks failed: a broken file, a lost photo.

#include <signal.h>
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

#include "bench_stats.h"
#include "catalogue/database.h"
#include "export/export_command.h"
#include "export_runs.h"
#include "support/image_files.h"

namespace fs = std::filesystem;
using namespace luia;

namespace {

using luia::bench::load_average;

// The first uninterrupted export must leave exactly this many files, and the names it leaves are
// the only ones checked after each kill.
constexpr std::size_t CRASH_PHOTOS = 12;
constexpr int KILLS = 10;
// Each photo is a hard link to one of 8 sources, and every round adds twice this count to the
// total.
constexpr std::size_t TWO_PHOTOS = 240;

using luia::bench::BenchApp;
using luia::bench::Finished;
using luia::bench::require;
using luia::bench::start_child;
using luia::bench::start_export;
using luia::bench::wait_export;
using luia::bench::whole_jpeg;

// Overwrites manual_settings on every projects row of the catalogue in folder, checked with
// require so a failed open or update stops the run.
void set_settings(const fs::path& folder, const std::string& settings) {
    BenchApp app = bench::export_bench_app(folder);
    auto db = open_database(app);
    require(db && db->run("UPDATE projects SET manual_settings = ?1", settings).has_value(), "settings");
}

// The child of the two-instance run: a fresh export; prints the photos
// written and the photos failed.
int run_fresh_export(const fs::path& folder, const fs::path& data) {
    BenchApp app = bench::export_bench_app(folder, data);
    const ExportProjectPayload payload{"p", false, "new", std::nullopt};
    auto result = export_project_photos(app, payload);
    // A failed export prints nothing, so the parent's fscanf reads fewer than two numbers and
    // wait_fresh_export's require fails.
    if (!result) return 1;
    // The parent takes skipped_total as the photos this instance lost.
    std::printf("%llu %llu\n", static_cast<unsigned long long>(result->exported_total),
                static_cast<unsigned long long>(result->skipped_total));
    return 0;
}

int crash_run(const fs::path& folder) {
    fs::create_directories(folder / "in");
    std::vector<fs::path> photos;
    for (std::size_t i = 0; i < CRASH_PHOTOS; ++i) {
        const fs::path path = folder / "in" / ("photo_" + std::to_string(i) + ".jpg");
        // Photos are generated only when missing, so reruns in the same folder reuse them.
        if (!fs::exists(path))
            testing::write_file(path, testing::encode_jpeg_file(testing::photo_like_image(3000, 2000, i)));
        photos.push_back(path);
    }
    bench::export_catalogue(folder, photos, "{}");
    // Clearing the output makes the first export write all 12 files afresh.
    fs::remove_all(folder / "out");
    const auto start = std::chrono::steady_clock::now();
    // Its duration scales every kill delay below.
    const Finished earlier = wait_export(start_export(folder), start);
    require(earlier.status == 0, "the first export failed");
    const fs::path exported = folder / "out" / "Bench_LU_EXPORT";
    std::vector<fs::path> names;
    // The final names are taken once, from the uninterrupted export.
    for (const auto& entry : fs::directory_iterator(exported)) names.push_back(entry.path());
    require(names.size() == CRASH_PHOTOS, "the first export wrote " + std::to_string(names.size()) + " files");

    std::printf("crash run: %zu photos of 3000 x 2000, update mode, one uninterrupted export %.2f s; load %.1f\n",
                CRASH_PHOTOS, earlier.seconds, load_average());
    std::mt19937 random(2026);
    int kills_with_damage = 0, broken_total = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        // Even kills set contrast 25 and odd kills exposure 30, so each export's settings differ
        // from the previous one's.
        set_settings(folder, kill % 2 ? "{\"exposure\":30}" : "{\"contrast\":25}");
        // The kill lands between 5% and 100% of the uninterrupted time; with 4 s and a draw of 0.5
        // it is 2 s, so a late kill may hit an export that has already finished.
        const double delay = std::uniform_real_distribution<double>(0.05, 1.0)(random) * earlier.seconds;
        const auto started = std::chrono::steady_clock::now();
        const pid_t pid = start_export(folder);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(pid, SIGKILL);
        // Reaps the killed child; its status is not used.
        wait_export(pid, started);
        int broken = 0, temporary = 0;
        for (const fs::path& name : names) broken += whole_jpeg(name) ? 0 : 1;
        for (const auto& entry : fs::directory_iterator(exported))
            temporary += entry.path().filename().string().starts_with(".") ? 1 : 0;
        std::printf("  kill %2d at %.2f s: %d of %zu final names broken, %d temporary files\n", kill + 1, delay, broken,
                    names.size(), temporary);
        broken_total += broken;
        kills_with_damage += broken ? 1 : 0;
    }
    std::printf("kills that left a broken final file: %d of %d; broken files in all: %d; load %.1f\n",
                kills_with_damage, KILLS, broken_total, load_average());
    // The exit code depends only on kills that left a broken final name.
    return kills_with_damage == 0 ? 0 : 1;
}

// A running --export-new child and the read end of the pipe that carries its one output line.
struct FreshExport {
    pid_t pid = -1;
    std::FILE* output = nullptr;
};

FreshExport start_fresh_export(const fs::path& folder, const std::string& data) {
    int pipe_fds[2];
    require(pipe(pipe_fds) == 0, "pipe");
    FreshExport started{start_child({"--export-new", folder.string(), data}, pipe_fds[1])};
    // The parent closes its copy of the write end so that fscanf sees end of file once the child
    // exits, even if it printed nothing.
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
    // The child's line is read before the child is reaped; both the read and a zero exit status
    // are required.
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
        // Photo i links to source i % 8, so photo 13 links to source_5 and 240 catalogue entries
        // cost 8 files on disk.
        if (!fs::exists(link)) fs::create_hard_link(sources[i % sources.size()], link);
        photos.push_back(link);
    }
    // Each instance has its own data folder holding a catalogue of the same photos and settings.
    bench::export_catalogue(folder, photos, "{\"exposure\":10}", "data_a");
    bench::export_catalogue(folder, photos, "{\"exposure\":10}", "data_b");
    // The output is cleared only once, before the timed lone run, not between rounds.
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
        // The second instance starts between 0 and 90% of the lone time; with 10 s and a draw of
        // 0.45 it starts after 4.5 s.
        const double delay = std::uniform_real_distribution<double>(0.0, 0.9)(random) * alone.seconds;
        start = std::chrono::steady_clock::now();
        const FreshExport first = start_fresh_export(folder, "data_a");
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        // The second instance's time is measured from its own start.
        const auto second_start = std::chrono::steady_clock::now();
        const FreshExport second = start_fresh_export(folder, "data_b");
        // The first is waited for before the second, while both children keep running.
        const FreshCounts a = wait_fresh_export(first, start);
        const FreshCounts b = wait_fresh_export(second, second_start);
        // Photos either instance skipped count as lost.
        const unsigned long long round_lost = a.skipped + b.skipped;
        std::printf("  round %2d, second after %.2f s: lost %llu + %llu of %zu + %zu\n", round + 1, delay, a.skipped,
                    b.skipped, TWO_PHOTOS, TWO_PHOTOS);
        lost += round_lost;
        total += 2 * TWO_PHOTOS;
        rounds_with_loss += round_lost ? 1 : 0;
    }
    std::printf("lost photos: %llu of %llu; rounds with a loss: %d of %d; load %.1f\n", lost, total, rounds_with_loss,
                rounds, load_average());
    return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // When argv names an export child, run_child_export runs it and sets code, which becomes this
    // process's exit status.
    if (int code = 0; bench::run_child_export(argc, argv, code)) return code;
    // The child started by start_fresh_export, with the folder and the data folder name.
    if (argc == 4 && std::strcmp(argv[1], "--export-new") == 0) return run_fresh_export(argv[2], argv[3]);
    const fs::path fallback = fs::temp_directory_path() / "luia-export-safety-bench";
    if (argc >= 2 && std::strcmp(argv[1], "crash") == 0) return crash_run(argc > 2 ? fs::path(argv[2]) : fallback);
    if (argc >= 3 && std::strcmp(argv[1], "two") == 0)
        return two_run(std::atoi(argv[2]), argc > 3 ? fs::path(argv[3]) : fallback);
    std::fprintf(stderr, "usage: %s crash [folder] | two ROUNDS [folder]\n", argv[0]);
    // Exit 2 marks a usage error, apart from the 1 that means a check failed.
    return 2;
}
