// Imports a tree of photos (100,000 unless told, plus one sidecar file for
// every ten photos) into a project through the command path and compares it with the floor measured in the
// same run: a walk that reads every file's size (`find -printf '%s %p'`) plus
// a bare prepared insert of the same rows into the same schema. Then times a
// re-import, the library queries and a selection update on that project, and
// prints a digest of every answer so that runs of two builds can be compared
// byte for byte.
//
//   bench_import_query [PHOTOS [ROUNDS]]     (PHOTOS in whole cards of 1,000)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_app.h"
#include "bench_stats.h"
#include "catalogue/database.h"
#include "catalogue/photo_scan.h"
#include "catalogue/photo_store.h"
#include "model/timestamp.h"

namespace fs = std::filesystem;

namespace {

using luia::bench::load_average;
using luia::bench::median;

using luia::bench::add_project;
using luia::bench::BenchApp;
using luia::bench::call;
using luia::bench::make_file;

constexpr int CARDS_PER_DAY = 10, PHOTOS_PER_CARD = 1000, SIDECARS_PER_CARD = 100;
constexpr const char* EXTENSIONS[] = {"JPG", "CR2", "jpg", "NEF", "png", "ARW", "heic", "dng"};

// day0/card0..9, day1/card0..9, ..., `cards` cards in all, each with 1000
// photos of eight extensions and 100 sidecars.
void make_tree(const fs::path& tree, int cards) {
    int number = 0;
    for (int card = 0; card < cards; ++card) {
        const fs::path folder =
            tree / ("day" + std::to_string(card / CARDS_PER_DAY)) / ("card" + std::to_string(card % CARDS_PER_DAY));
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

// The floor's second half: the scanned rows written with one prepared insert
// in one transaction into a fresh database with the application's schema.
Timing bare_insert(const fs::path& data, const std::string& project, const std::vector<luia::Photo>& photos) {
    fs::remove_all(data);
    BenchApp app(data, {});
    add_project(app, project);
    auto db = luia::open_database(app);
    if (!db) std::exit(1);
    return timed([&] {
        const std::string imported_at = luia::timestamp_now();
        auto insert = db->prepare(
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status, "
            "ai_score, rating, imported_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        if (!insert || !db->execute("BEGIN")) std::exit(1);
        for (const luia::Photo& photo : photos) {
            insert->reset();
            if (!insert->bind_all(project, photo.name, photo.path, photo.extension, photo.size_bytes,
                                  std::int64_t{photo.previewable}, "unreviewed", std::nullopt, std::int64_t{0},
                                  imported_at) ||
                !insert->run())
                std::exit(1);
        }
        if (!db->execute("COMMIT")) std::exit(1);
    });
}

// FNV-1a of an answer with the tree's location taken out, so that two runs
// (two builds) over their own trees give the same digest for the same answer.
std::uint64_t digest(std::string text, const std::string& tree) {
    for (std::size_t at; (at = text.find(tree)) != std::string::npos;) text.replace(at, tree.size(), "TREE");
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

fs::path photo_path(const fs::path& tree, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%06d.%s", number, EXTENSIONS[number % 8]);
    return tree / ("day" + std::to_string(number / 10000)) / ("card" + std::to_string(number / 1000 % 10)) / name;
}

}  // namespace

int main(int argc, char** argv) {
    const int cards = std::max(1, (argc > 1 ? std::atoi(argv[1]) : 100000) / PHOTOS_PER_CARD);
    const int photos = cards * PHOTOS_PER_CARD;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string pattern = (fs::temp_directory_path() / "luia-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path root = pattern, tree = root / "tree";
    std::printf("building %d photos and %d sidecars under %s\n", photos, cards * SIDECARS_PER_CARD, tree.c_str());
    make_tree(tree, cards);

    const std::string find = "find '" + tree.string() + "' -type f -printf '%s %p\\n' > /dev/null";
    if (std::system(find.c_str()) != 0) return 1;  // warms the caches for all
    const std::string project = "3f0b1c2e-9a7d-4e21-8c55-0d6e2b7f9a10";
    auto scanned = luia::scan_photo_folder(tree);
    if (!scanned) return 1;
    std::vector<double> walk_ms, insert_ms, import_ms, scan_ms, store_ms;
    std::uint64_t import_digest = 0;
    for (int round = 0; round < rounds; ++round) {
        walk_ms.push_back(timed([&] { (void)std::system(find.c_str()); }, RUSAGE_CHILDREN).wall_ms);
        insert_ms.push_back(bare_insert(root / "floor", project, scanned->photos).wall_ms);

        // A fresh database each round: the first import of a new project.
        fs::remove_all(root / "data");
        BenchApp app(root / "data", tree);
        add_project(app, project);
        import_ms.push_back(timed([&] {
                                import_digest = digest(call(app, "import_photo_folder", {{"projectId", project}}).json,
                                                       tree.string());
                            }).wall_ms);

        // Where the import's time goes: the scan alone, then the store alone
        // into a fresh project.
        luia::Outcome<luia::PhotoLibrary> library;
        scan_ms.push_back(timed([&] { library = luia::scan_photo_folder(tree); }).wall_ms);
        fs::remove_all(root / "parts");
        BenchApp parts(root / "parts", tree);
        add_project(parts, project);
        auto db = luia::open_database(parts);
        store_ms.push_back(timed([&] {
                               if (!db || !library || !luia::store_import(*db, project, *library)) std::exit(1);
                           }).wall_ms);
    }
    const double walk = median(walk_ms), insert = median(insert_ms), import = median(import_ms);
    std::printf("load average %.1f at the start\n", load_average());
    std::printf("floor: walk with sizes (find -printf)  median %7.1f ms\n", walk);
    std::printf("floor: bare insert of the same rows    median %7.1f ms\n", insert);
    std::printf("import_photo_folder (new project)      median %7.1f ms = %.2fx floor (target <= 1.3x)\n", import,
                import / (walk + insert));
    std::printf("  scan_photo_folder alone %7.1f ms = %.2fx walk; store_import alone %7.1f ms = %.2fx bare insert\n",
                median(scan_ms), median(scan_ms) / walk, median(store_ms), median(store_ms) / insert);
    std::printf("  answer digest %016llx\n", static_cast<unsigned long long>(import_digest));

    BenchApp app(root / "data", tree);
    // Some culling, so that the status filter has a few matches and a
    // re-import has something to keep.
    for (int i = 0; i < 1000; ++i)
        call(app, "update_photo_selection",
             {{"payload",
               {{"projectId", project},
                {"path", photo_path(tree, i * (photos / 1000)).string()},
                {"selectionStatus", i % 10 == 0 ? "rejected" : "selected"},
                {"rating", 80}}}});

    std::vector<double> again_ms;
    std::uint64_t again_digest = 0;
    for (int round = 0; round < rounds; ++round)
        again_ms.push_back(timed([&] {
                               again_digest = digest(call(app, "reimport_photo_folder", {{"projectId", project}}).json,
                                                     tree.string());
                           }).wall_ms);
    std::printf("reimport_photo_folder (nothing changed) median %7.1f ms = %.2fx floor, digest %016llx\n",
                median(again_ms), median(again_ms) / (walk + insert), static_cast<unsigned long long>(again_digest));

    // The culling again: a re-import that resets it (earlier builds) leaves
    // nothing for the status filters.
    for (int i = 0; i < 1000; ++i)
        call(app, "update_photo_selection",
             {{"payload",
               {{"projectId", project},
                {"path", photo_path(tree, i * (photos / 1000)).string()},
                {"selectionStatus", i % 10 == 0 ? "rejected" : "selected"},
                {"rating", 80}}}});

    struct Query {
        const char* what;
        const char* search;
        const char* extension;
        const char* status;
    };
    const Query queries[] = {
        {"no filter", "", "all", "all"},
        {"search 0042 (sparse)", "0042", "all", "all"},
        {"search img (all)", "img", "all", "all"},
        {"extension nef", "", "nef", "all"},
        {"status selected", "", "all", "selected"},
        {"status rejected", "", "all", "rejected"},
        {"ext + status", "", "jpg", "selected"},
        {"search + ext + status", "00", "cr2", "selected"},
    };
    std::printf("load average %.1f at the start of the queries\n", load_average());
    for (const Query& query : queries) {
        std::vector<double> wall, cpu;
        std::uint64_t answer = 0;
        for (int i = 0; i < 21; ++i) {
            const Timing t = timed([&] {
                answer = digest(call(app, "query_project_photos",
                                     {{"projectId", project},
                                      {"searchTerm", query.search},
                                      {"extensionFilter", query.extension},
                                      {"statusFilter", query.status}})
                                    .json,
                                tree.string());
            });
            wall.push_back(t.wall_ms);
            cpu.push_back(t.cpu_ms);
        }
        std::printf("query_project_photos  %-22s median %6.2f ms wall %6.2f ms cpu (target <= 30 ms)  digest %016llx\n",
                    query.what, median(wall), median(cpu), static_cast<unsigned long long>(answer));
    }

    std::vector<double> wall, cpu;
    std::uint64_t answers = 0;
    for (int i = 0; i < 51; ++i) {
        const fs::path path = photo_path(tree, photos / 100 * 42 + 10 + i);
        const Timing t = timed([&] {
            answers ^= digest(call(app, "update_photo_selection",
                                   {{"payload",
                                     {{"projectId", project},
                                      {"path", path.string()},
                                      {"selectionStatus", "rejected"},
                                      {"rating", i}}}})
                                  .json,
                              tree.string());
        });
        wall.push_back(t.wall_ms);
        cpu.push_back(t.cpu_ms);
    }
    std::printf(
        "update_photo_selection                       median %6.2f ms wall %6.2f ms cpu (target <= 2 ms)  "
        "digest %016llx\n",
        median(wall), median(cpu), static_cast<unsigned long long>(answers));
    std::printf("load average %.1f at the end\n", load_average());

    fs::remove_all(root);
    return 0;
}
