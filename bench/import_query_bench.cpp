// Imports a tree of 100,000 photos (plus sidecar files) into a project through
// the command path and compares it with `find` over the same tree; then times
// the library queries and a selection update on that project.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "catalogue/database.h"
#include "catalogue/photo_scan.h"
#include "catalogue/photo_store.h"

namespace fs = std::filesystem;

namespace {

constexpr int DAYS = 10, CARDS = 10, PHOTOS_PER_CARD = 1000, SIDECARS_PER_CARD = 100;
constexpr const char* EXTENSIONS[] = {"JPG", "CR2", "jpg", "NEF", "png", "ARW", "heic", "dng"};

class BenchApp : public luia::AppHandle {
public:
    BenchApp(fs::path data, fs::path folder) : data_(std::move(data)), folder_(std::move(folder)) {}
    luia::Outcome<fs::path> app_data_dir() const override { return data_; }
    std::optional<fs::path> pick_folder(std::string_view) override { return folder_; }
    std::optional<std::vector<fs::path>> pick_files(std::string_view, const luia::FileFilter&) override {
        return std::nullopt;
    }
    void emit_event(std::string_view, std::string) override {}

private:
    fs::path data_, folder_;
};

void make_file(const fs::path& path, std::string_view content) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, content.data(), content.size()) < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    ::close(fd);
}

// day0..9/card0..9, each with 1000 photos of eight extensions and 100 sidecars.
void make_tree(const fs::path& tree) {
    int number = 0;
    for (int day = 0; day < DAYS; ++day)
        for (int card = 0; card < CARDS; ++card) {
            const fs::path folder = tree / ("day" + std::to_string(day)) / ("card" + std::to_string(card));
            fs::create_directories(folder);
            char name[64];
            for (int i = 0; i < PHOTOS_PER_CARD; ++i, ++number) {
                std::snprintf(name, sizeof name, "IMG_%06d.%s", number, EXTENSIONS[number % 8]);
                make_file(folder / name, "0123456789abcdef");
            }
            for (int i = 0; i < SIDECARS_PER_CARD; ++i) {
                std::snprintf(name, sizeof name, "IMG_%06d.xmp", number - PHOTOS_PER_CARD + i * 10);
                make_file(folder / name, "<x/>");
            }
        }
}

using Clock = std::chrono::steady_clock;

double cpu_seconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall_ms, cpu_ms;
};

Timing timed(const std::function<void()>& work, int who = RUSAGE_SELF) {
    const double cpu = cpu_seconds(who);
    const auto start = Clock::now();
    work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), (cpu_seconds(who) - cpu) * 1000};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

luia::CommandAnswer call(BenchApp& app, std::string_view command, nlohmann::json args) {
    auto answer = luia::command_handler(app, command, luia::CommandArguments(std::move(args)));
    if (!answer || !answer->ok) {
        std::fprintf(stderr, "%.*s failed: %s\n", int(command.size()), command.data(),
                     answer ? answer->json.c_str() : "no such command");
        std::exit(1);
    }
    return *answer;
}

void add_project(BenchApp& app, const std::string& id) {
    auto db = luia::open_database(app);
    if (!db || !db->run("INSERT INTO projects (id, name, client, status, created_at) VALUES (?1, 'Bench', 'Cliente', "
                        "'importing', '0')",
                        id)) {
        std::fprintf(stderr, "cannot create the project\n");
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    std::string pattern = (fs::temp_directory_path() / "luia-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path root = pattern, tree = root / "tree";
    std::printf("building %d photos and %d sidecars under %s\n", DAYS * CARDS * PHOTOS_PER_CARD,
                DAYS * CARDS * SIDECARS_PER_CARD, tree.c_str());
    make_tree(tree);

    const std::string find = "find '" + tree.string() + "' > /dev/null";
    std::vector<double> find_wall, find_cpu, import_wall, import_cpu;
    if (std::system(find.c_str()) != 0) return 1;  // warms the caches for both
    const std::string project = "3f0b1c2e-9a7d-4e21-8c55-0d6e2b7f9a10";
    for (int round = 0; round < rounds; ++round) {
        Timing t = timed([&] { (void)std::system(find.c_str()); }, RUSAGE_CHILDREN);
        find_wall.push_back(t.wall_ms);
        find_cpu.push_back(t.cpu_ms);

        // A fresh database each round: the first import of a new project.
        fs::remove_all(root / "data");
        BenchApp app(root / "data", tree);
        add_project(app, project);
        t = timed([&] { call(app, "import_photo_folder", {{"projectId", project}}); });
        import_wall.push_back(t.wall_ms);
        import_cpu.push_back(t.cpu_ms);
    }
    const double find_ms = median(find_wall), import_ms = median(import_wall);
    std::printf("find                  median %8.1f ms wall %8.1f ms cpu\n", find_ms, median(find_cpu));
    std::printf("import_photo_folder   median %8.1f ms wall %8.1f ms cpu  = %.2fx find (target <= 3x)\n", import_ms,
                median(import_cpu), import_ms / find_ms);

    // Where the import's time goes: the scan alone, then the store alone.
    luia::Outcome<luia::PhotoLibrary> scanned;
    const Timing scan = timed([&] { scanned = luia::scan_photo_folder(tree); });
    BenchApp app(root / "data", tree);
    auto db = luia::open_database(app);
    const Timing store = timed([&] {
        if (!db || !scanned || !luia::store_import(*db, project, *scanned)) std::exit(1);
    });
    std::printf("  of which scan_photo_folder   %8.1f ms wall %8.1f ms cpu\n", scan.wall_ms, scan.cpu_ms);
    std::printf("  and store_import (replacing) %8.1f ms wall %8.1f ms cpu\n", store.wall_ms, store.cpu_ms);

    const Timing again = timed([&] { call(app, "reimport_photo_folder", {{"projectId", project}}); });
    std::printf("reimport_photo_folder        %8.1f ms wall %8.1f ms cpu  (replaces 100,000 rows)\n", again.wall_ms,
                again.cpu_ms);

    // Some culling, so that the status filter has a few matches.
    for (int i = 0; i < 1000; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "IMG_%06d.%s", i * 100, EXTENSIONS[(i * 100) % 8]);
        const fs::path path = tree / ("day" + std::to_string(i * 100 / 10000)) /
                              ("card" + std::to_string(i * 100 / 1000 % 10)) / name;
        call(app, "update_photo_selection",
             {{"payload", {{"projectId", project}, {"path", path.string()}, {"selectionStatus", "selected"}, {"rating", 80}}}});
    }

    struct Query {
        const char* what;
        const char* search;
        const char* extension;
        const char* status;
    };
    const Query queries[] = {
        {"no filter", "", "all", "all"},
        {"name search 0042", "0042", "all", "all"},
        {"extension nef", "", "nef", "all"},
        {"status selected", "", "all", "selected"},
    };
    for (const Query& query : queries) {
        std::vector<double> wall;
        for (int i = 0; i < 21; ++i)
            wall.push_back(timed([&] {
                               call(app, "query_project_photos",
                                    {{"projectId", project}, {"searchTerm", query.search},
                                     {"extensionFilter", query.extension}, {"statusFilter", query.status}});
                           }).wall_ms);
        std::printf("query_project_photos  %-18s median %6.1f ms (target < 30 ms)\n", query.what, median(wall));
    }

    std::vector<double> wall;
    for (int i = 0; i < 51; ++i) {
        const fs::path path = tree / "day4" / "card2" / ("IMG_0420" + std::to_string(10 + i) + "." + EXTENSIONS[(42010 + i) % 8]);
        wall.push_back(timed([&] {
                           call(app, "update_photo_selection",
                                {{"payload",
                                  {{"projectId", project}, {"path", path.string()}, {"selectionStatus", "rejected"}, {"rating", i}}}});
                       }).wall_ms);
    }
    std::printf("update_photo_selection               median %6.1f ms (target < 5 ms)\n", median(wall));

    fs::remove_all(root);
    return 0;
}
