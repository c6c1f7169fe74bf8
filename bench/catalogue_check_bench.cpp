// What the catalogue's check on its first open in a process costs: a
// catalogue of PHOTOS photos (100,000 unless told), then, each in a fresh
// process and interleaved A B A B, the floor (a plain open of the file and
// one query) and the first command of a process (list_accounts through the
// command path, which checks the file), ROUNDS times; also the check alone.
//
//   bench_catalogue_check [PHOTOS [ROUNDS]]
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_app.h"
#include "bench_stats.h"
#include "catalogue/database.h"
#include "catalogue/import_library.h"
#include "catalogue/photo_store.h"

namespace fs = std::filesystem;

namespace {

using luia::bench::load_average;
using luia::bench::median;

using luia::bench::BenchApp;

using Clock = std::chrono::steady_clock;

double timed(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The milliseconds that work gives, measured in a child process of its own,
// so that every run is a process's first open.
double in_child(const std::function<double()>& work) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t pid = fork();
    if (pid == 0) {
        const double ms = work();
        if (write(fds[1], &ms, sizeof ms) != sizeof ms) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double ms = -1;
    if (read(fds[0], &ms, sizeof ms) != sizeof ms) ms = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (ms < 0 || status != 0) {
        std::fprintf(stderr, "a run failed\n");
        std::exit(1);
    }
    return ms;
}

void must(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    const int photos = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
    std::string pattern = (fs::temp_directory_path() / "luia-check-bench-XXXXXX").string();
    must(::mkdtemp(pattern.data()) != nullptr, "temporary folder");
    const fs::path root = pattern;
    const fs::path file = root / "data" / luia::DATABASE_FILE_NAME;

    // Built in a child, so that this process never opens the catalogue.
    in_child([&] {
        BenchApp app(root / "data", {});
        luia::bench::add_project(app, "p");
        auto db = luia::open_database(app);
        must(db.has_value(), "open");
        std::vector<luia::Photo> rows;
        for (int i = 0; i < photos; ++i) {
            luia::Photo photo;
            photo.name = "IMG_" + std::to_string(i) + ".jpg";
            photo.path =
                "/shoot/day" + std::to_string(i / 10000) + "/card" + std::to_string(i / 1000 % 10) + "/" + photo.name;
            photo.extension = "jpg";
            photo.size_bytes = 24000000 + i;
            photo.previewable = true;
            rows.push_back(std::move(photo));
        }
        luia::PhotoLibrary library = luia::import_library("/shoot", std::move(rows), 0);
        must(luia::store_import(*db, "p", library).has_value(), "import");
        return 0.0;
    });
    std::printf("catalogue of %d photos: %.1f MiB\n", photos, fs::file_size(file) / 1048576.0);

    auto plain = [&] {
        sqlite3* db = nullptr;
        must(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK, "plain open");
        must(sqlite3_exec(db, "SELECT COUNT(*) FROM accounts", nullptr, nullptr, nullptr) == SQLITE_OK, "query");
        sqlite3_close(db);
    };
    auto first_command = [&] {
        BenchApp app(root / "data", {});
        luia::bench::call(app, "list_accounts", nlohmann::json::object());
    };
    auto check_alone = [&] {
        sqlite3* db = nullptr;
        must(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open");
        must(sqlite3_exec(db, "PRAGMA quick_check", nullptr, nullptr, nullptr) == SQLITE_OK, "check");
        sqlite3_close(db);
    };
    std::vector<double> plain_ms, first_ms, later_ms, check_ms;
    const double load_before = load_average();
    for (int round = 0; round < rounds; ++round) {
        plain_ms.push_back(in_child([&] { return timed(plain); }));
        first_ms.push_back(in_child([&] { return timed(first_command); }));
        later_ms.push_back(in_child([&] {
            first_command();
            return timed(first_command);
        }));
        check_ms.push_back(in_child([&] { return timed(check_alone); }));
    }
    const double floor = median(plain_ms);
    std::printf("floor: plain open + one query     median %7.2f ms\n", floor);
    std::printf("first command (list_accounts)     median %7.2f ms = %.1fx floor\n", median(first_ms),
                median(first_ms) / floor);
    std::printf("a later command of that process    median %7.2f ms = %.1fx floor\n", median(later_ms),
                median(later_ms) / floor);
    std::printf("PRAGMA quick_check alone          median %7.2f ms = %.1fx floor\n", median(check_ms),
                median(check_ms) / floor);
    std::printf("load %.1f before, %.1f after; %d rounds, interleaved\n", load_before, load_average(), rounds);
    fs::remove_all(root);
    return 0;
}
