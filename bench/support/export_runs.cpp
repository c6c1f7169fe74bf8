/*
 * Builds a one-project catalogue for export benchmarks and runs each export in a fresh copy of
 * this program, timed and measured from the parent. The parent calls export_catalogue, then
 * start_export and wait_export; the child's main must call run_child_export first, so that
 * "--export FOLDER" runs the export instead of the benchmark. Both sides reach the same database
 * because export_bench_app derives the data folder from folder the same way, and every folder pick
 * answers folder/out. whole_jpeg checks an output afterwards.
 */
#include "export_runs.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue/database.h"
#include "export/export_command.h"
#include "image/image_codec.h"
#include "support/image_files.h"

namespace fs = std::filesystem;

namespace luia::bench {

void require(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

BenchApp export_bench_app(const fs::path& folder, const fs::path& data) {
    return BenchApp(folder / data, folder / "out");
}

void export_catalogue(const fs::path& folder, const std::vector<fs::path>& photos, const std::string& settings,
                      const fs::path& data) {
    // Removing the old data folder first makes each catalogue start empty.
    fs::remove_all(folder / data);
    BenchApp app = export_bench_app(folder, data);
    auto db = open_database(app);
    require(db.has_value(), "database");
    // Project id 'p' is the one run_child_export's payload names.
    require(db->run("INSERT INTO projects (id, name, client, status, created_at, manual_settings)"
                    " VALUES ('p', 'Bench', 'c', 'ready', '1', ?1)",
                    settings)
                .has_value(),
            "project");
    // substr(1) drops the extension's dot, so "a.jpg" is stored as "jpg"; each photo needs an
    // extension.
    for (const fs::path& photo : photos) {
        require(db->run("INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable,"
                        " selection_status, imported_at) VALUES ('p', ?1, ?2, ?3, 1, 1, 'unreviewed', '1')",
                        photo.filename().string(), photo.string(), photo.extension().string().substr(1))
                    .has_value(),
                "photo");
    }
}

// Returns false and leaves code untouched unless the arguments are exactly "--export FOLDER", so
// main goes on as the parent.
bool run_child_export(int argc, char** argv, int& code) {
    if (argc != 3 || std::strcmp(argv[1], "--export") != 0) return false;
    BenchApp app = export_bench_app(argv[2]);
    const ExportProjectPayload payload{"p", false, "update", std::nullopt};
    code = export_project_photos(app, payload).has_value() ? 0 : 1;
    return true;
}

// The child sends its standard output to out_fd when one is given and re-executes /proc/self/exe
// with args after argv[0]; if execv fails it leaves with _exit(127), skipping the parent's exit
// handlers and buffers. The parent gets the pid, or -1 when fork fails.
pid_t start_child(std::vector<std::string> args, int out_fd) {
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

// wait4 blocks until that child ends; seconds run from the caller's start, so start must be taken
// before start_export. ru_maxrss is in kilobytes on Linux, so 512,000 gives 500.0 MB.
Finished wait_export(pid_t pid, std::chrono::steady_clock::time_point start) {
    Finished f;
    rusage usage{};
    wait4(pid, &f.status, 0, &usage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.peak_mb = usage.ru_maxrss / 1024.0;
    return f;
}

// False for a missing or non-regular file or an unreadable header; otherwise true only when a full
// decode into width × height × 4 bytes succeeds.
bool whole_jpeg(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const std::vector<std::uint8_t> bytes = testing::read_file(path);
    const auto info = read_image_header(ImageFormat::jpeg, bytes);
    if (!info) return false;
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    return decode_image(ImageFormat::jpeg, bytes, *info, rgba.data()).has_value();
}

}  // namespace luia::bench
