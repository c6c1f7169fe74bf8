// Kills the process with SIGKILL at a random moment of a re-import followed
// by selection clicks, 30 times, and checks the catalogue after each kill: the
// file is sound, the project holds exactly the photos of one folder state,
// its counts equal the rows, and every click that was answered is stored.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "bench_app.h"

namespace fs = std::filesystem;
using luia::bench::BenchApp;
using luia::bench::call;

namespace {

// 20 folders of 1,000 give 20,000 photos that are present in every state; the 5,000 extra files
// are the ones moved in and out; each child makes at most 300 clicks.
constexpr int FOLDERS = 20, PHOTOS_PER_FOLDER = 1000, EXTRA_PHOTOS = 5000, CLICKS = 300, RUNS = 30;
const std::string PROJECT = "0b6f3c1e-5d2a-4c8e-9f71-2a4e6d8b0c13";

// The number picks the folder and the extension: 1234 gives card1/IMG_001234.jpg, and 1233, a
// multiple of 3, gives card1/IMG_001233.NEF.
fs::path stable_photo(const fs::path& tree, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "IMG_%06d.%s", number, number % 3 ? "jpg" : "NEF");
    return tree / ("card" + std::to_string(number / PHOTOS_PER_FOLDER)) / name;
}

struct Culling {
    std::string status;
    std::int64_t rating = 0;
    bool operator==(const Culling&) const = default;
};

// The click the child makes as its n-th of run `run`.
std::pair<fs::path, Culling> click(const fs::path& tree, int run, int n) {
    // The click depends only on run and n, which lets the parent rebuild a killed child's clicks
    // from the count of answers. For run 0, n 1: photo 13, rejected, rating 1; ratings stay within
    // 0 to 100.
    const char* statuses[] = {"selected", "rejected", "unreviewed"};
    return {stable_photo(tree, (run * 7919 + n * 13) % (FOLDERS * PHOTOS_PER_FOLDER)),
            {statuses[(run + n) % 3], (run * 31 + n) % 101}};
}

// In the child: a re-import, then clicks, each answer reported on the pipe.
[[noreturn]] void work(const fs::path& data, const fs::path& tree, int run, int report) {
    BenchApp app(data, tree);
    call(app, "reimport_photo_folder", {{"projectId", PROJECT}});
    (void)!::write(report, "I", 1);
    for (int n = 0; n < CLICKS; ++n) {
        const auto [path, culling] = click(tree, run, n);
        call(app, "update_photo_selection",
             {{"payload",
               {{"projectId", PROJECT},
                {"path", path.string()},
                {"selectionStatus", culling.status},
                {"rating", culling.rating}}}});
        (void)!::write(report, "U", 1);
    }
    ::_exit(0);
}

// The first column of a query's first row, as text.
std::string text_of(luia::sql::Connection& db, const std::string& query) {
    auto stmt = db.prepare(query);
    // Returns <error> when the query cannot be prepared or gives no row; a first column that reads
    // as a number comes back as its digits, otherwise as text or <null>.
    if (!stmt || !stmt->step().value_or(false)) return "<error>";
    if (auto number = stmt->int64(0)) return std::to_string(*number);
    return stmt->optional_text(0).value_or(std::nullopt).value_or("<null>");
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "luia-kill-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path root = pattern, tree = root / "tree", data = root / "data", parked = root / "extra";
    for (int number = 0; number < FOLDERS * PHOTOS_PER_FOLDER; ++number) {
        if (number % PHOTOS_PER_FOLDER == 0) fs::create_directories(stable_photo(tree, number).parent_path());
        luia::bench::make_file(stable_photo(tree, number), "0123456789");
    }
    fs::create_directories(tree / "extra");
    for (int i = 0; i < EXTRA_PHOTOS; ++i)
        luia::bench::make_file(tree / "extra" / ("X_" + std::to_string(i) + ".png"), "x");

    BenchApp app(data, tree);
    luia::bench::add_project(app, PROJECT);
    call(app, "import_photo_folder", {{"projectId", PROJECT}});
    // Holds, per path, the last culling that must be stored; it carries over from run to run,
    // later clicks overwriting earlier ones.
    std::map<std::string, Culling> expected;  // paths culled so far
    const auto first = std::chrono::steady_clock::now();
    for (int n = 0; n < 200; ++n) {
        // Run number RUNS lies outside the children's runs 0 to 29, so these clicks follow a
        // sequence of their own.
        const auto [path, culling] = click(tree, RUNS, n);
        call(app, "update_photo_selection",
             {{"payload",
               {{"projectId", PROJECT},
                {"path", path.string()},
                {"selectionStatus", culling.status},
                {"rating", culling.rating}}}});
        expected[path.string()] = culling;
    }
    const double clicks_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
    const auto timed = std::chrono::steady_clock::now();
    call(app, "reimport_photo_folder", {{"projectId", PROJECT}});
    const double import_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timed).count();
    // The kill window is twice the measured re-import plus the 200 clicks: 800 ms and 400 ms give
    // a window of 2,000 ms.
    std::printf("re-import %.0f ms, 200 clicks %.0f ms; kills fall in the first %.0f ms of each run\n", import_ms,
                clicks_ms, 2 * import_ms + clicks_ms);

    // A fixed seed makes the sequence of waits repeat between executions, given the same window.
    std::mt19937 random(20261216);
    int consistent = 0;
    for (int run = 0; run < RUNS; ++run) {
        // The extra folder comes and goes, so each re-import adds or drops 5,000 rows.
        const bool with_extra = run % 2 == 1;
        // Run 0 parks the extra folder, so its re-import drops 5,000 rows; run 1 brings it back;
        // with_extra says whether the folder is present during this run.
        fs::rename(with_extra ? parked : tree / "extra", with_extra ? tree / "extra" : parked);
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0) return 1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[0]);
            work(data, tree, run, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        const int wait_ms = std::uniform_int_distribution<int>(0, static_cast<int>(2 * import_ms + clicks_ms))(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string reports;
        char buffer[512];
        // Reads to end of file: the child is dead and the parent closed its own write end, so read
        // returns 0 once the buffered bytes are drained.
        for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) reports.append(buffer, got);
        ::close(pipe_ends[0]);
        const bool imported = !reports.empty();
        // Reports IUUU mean the re-import and three clicks were answered; no bytes mean the
        // re-import was still in flight.
        const int answered = imported ? static_cast<int>(reports.size()) - 1 : 0;

        std::vector<std::string> faults;
        auto db = luia::open_database(app);
        // A run whose catalogue cannot be opened is printed and not counted as consistent.
        if (!db) {
            std::printf("run %2d: open failed: %s\n", run, db.error().c_str());
            continue;
        }
        if (text_of(*db, "PRAGMA integrity_check") != "ok") faults.push_back("integrity_check");
        if (text_of(*db, "SELECT COUNT(*) FROM pragma_foreign_key_check") != "0") faults.push_back("foreign keys");
        // The underscore is escaped so that LIKE matches a literal X_ prefix, not X followed by
        // any character.
        const std::string rows = text_of(*db, "SELECT COUNT(*) FROM photos WHERE project_id = '" + PROJECT + "'");
        const std::string extra_rows = text_of(
            *db, "SELECT COUNT(*) FROM photos WHERE project_id = '" + PROJECT + "' AND name LIKE 'X\\_%' ESCAPE '\\'");
        const int stable = FOLDERS * PHOTOS_PER_FOLDER;
        // The catalogue must show one whole folder state. For run 1, with the folder back, the new
        // state is 25,000 rows with 5,000 extra and the old one 20,000 with none; the old state
        // passes only while the re-import was unanswered.
        const bool old_state = rows == std::to_string(with_extra ? stable : stable + EXTRA_PHOTOS) &&
                               extra_rows == (with_extra ? "0" : std::to_string(EXTRA_PHOTOS));
        const bool new_state = rows == std::to_string(with_extra ? stable + EXTRA_PHOTOS : stable) &&
                               extra_rows == (with_extra ? std::to_string(EXTRA_PHOTOS) : "0");
        if (!(new_state || (old_state && !imported))) faults.push_back("rows " + rows + " (extra " + extra_rows + ")");
        if (text_of(*db, "SELECT photo_count FROM projects WHERE id = '" + PROJECT + "'") != rows)
            faults.push_back("photo_count");
        // photo_counts rows with photos are joined into one sorted string of keys such as
        // jpgselected1=120, to compare with the same keys recounted from photos.
        const std::string kept = text_of(
            *db,
            "SELECT ifnull(group_concat(k, ' '), '') FROM (SELECT extension || selection_status || previewable || "
            "'=' || photos AS k FROM photo_counts WHERE photos > 0 ORDER BY 1)");
        // previewable <> 0 groups and prints previewable as 0 or 1.
        const std::string grouped = text_of(
            *db,
            "SELECT ifnull(group_concat(k, ' '), '') FROM (SELECT extension || selection_status || (previewable <> 0) "
            "|| '=' || COUNT(*) AS k FROM photos GROUP BY extension, selection_status, previewable <> 0 ORDER BY 1)");
        if (kept != grouped) faults.push_back("counts");

        // Answered clicks are stored; the one in flight may or may not be.
        for (int n = 0; n < answered; ++n) {
            const auto [path, culling] = click(tree, run, n);
            expected[path.string()] = culling;
        }
        std::optional<std::pair<fs::path, Culling>> in_flight;
        // The in-flight click is the one numbered answered, and exists only once the re-import was
        // answered and while clicks remained.
        if (imported && answered < CLICKS) in_flight = click(tree, run, answered);
        int wrong = 0;
        for (const auto& [path, culling] : expected) {
            auto stmt = db->prepare("SELECT selection_status, rating FROM photos WHERE project_id = ?1 AND path = ?2");
            if (!stmt || !stmt->bind_all(PROJECT, path) || !stmt->step().value_or(false)) {
                ++wrong;
                continue;
            }
            const Culling stored{stmt->text(0).value_or(""), stmt->int64(1).value_or(-1)};
            if (stored == culling) continue;
            // A path may instead hold the in-flight click's value, if that click reached the file
            // before the kill.
            if (in_flight && in_flight->first.string() == path && stored == in_flight->second) continue;
            ++wrong;
        }
        if (in_flight) {
            auto stmt = db->prepare("SELECT selection_status, rating FROM photos WHERE project_id = ?1 AND path = ?2");
            // When the in-flight click did land, it becomes the expectation for later runs, since
            // it now stands in place of the earlier value.
            if (stmt && stmt->bind_all(PROJECT, in_flight->first.string()) && stmt->step().value_or(false) &&
                Culling{stmt->text(0).value_or(""), stmt->int64(1).value_or(-1)} == in_flight->second)
                expected[in_flight->first.string()] = in_flight->second;
        }
        if (wrong != 0) faults.push_back(std::to_string(wrong) + " answered clicks lost");

        if (faults.empty()) ++consistent;
        std::string fault_text;
        for (const std::string& fault : faults) fault_text += " " + fault;
        std::printf("run %2d: killed after %4d ms, import %s, %3d clicks answered: %s%s\n", run, wait_ms,
                    imported ? "answered" : "in flight", answered,
                    faults.empty() ? "consistent" : "FAULT:", fault_text.c_str());
    }
    std::printf("%d of %d runs left the catalogue consistent\n", consistent, RUNS);
    fs::remove_all(root);
    // The exit status is 0 only when every run was consistent.
    return consistent == RUNS ? 0 : 1;
}
