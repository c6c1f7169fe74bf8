/*
 * Prepares the shoot the window benchmarks use. The photos are made once by four threads and kept;
 * make_scratch_home points this process's data and cache folders at a fresh temporary folder, and
 * make_shoot_catalogue then builds an account, a project and its import through a BenchApp in the
 * application-data folder that this environment gives.
 */
#include "shoot_photos.h"

#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "bench_app.h"
#include "config/app_context.h"
#include "platform/path_service.h"
#include "support/image_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace luia::bench {
namespace {

constexpr std::size_t PHOTO_WIDTH = 6000, PHOTO_HEIGHT = 4000;

fs::path photo_path(const fs::path& folder, int index) {
    char name[32];
    // Three digits keep the names in order up to 999, e.g. 7 gives foto_007.jpg.
    std::snprintf(name, sizeof name, "foto_%03d.jpg", index);
    return folder / name;
}

json call_json(AppHandle& app, std::string_view command, json args) {
    return json::parse(call(app, command, std::move(args)).json);
}

}  // namespace

void make_shoot_photos(const fs::path& folder) {
    const fs::path complete = folder / ".complete";
    // The marker is written only after every worker has joined, so an interrupted run leaves none
    // and every photo is made again.
    if (fs::exists(complete)) return;
    fs::create_directories(folder);
    std::printf("making %d photos of %zux%zu in %s (once)\n", SHOOT_PHOTO_COUNT, PHOTO_WIDTH, PHOTO_HEIGHT,
                folder.c_str());
    std::fflush(stdout);
    std::atomic<int> next = 0;
    std::vector<std::thread> workers;
    for (int worker = 0; worker < 4; ++worker)
        workers.emplace_back([&] {
            // The atomic counter hands each index to exactly one worker; a worker stops at its
            // first index at or past the count.
            for (int index; (index = next++) < SHOOT_PHOTO_COUNT;) {
                // The seed depends on the index, so each photo gets its own image.
                const auto image = testing::photo_like_image(PHOTO_WIDTH, PHOTO_HEIGHT, 1000 + index);
                const fs::path target = photo_path(folder, index);
                const fs::path partial = target.string() + ".partial";
                testing::write_file(partial, testing::encode_jpeg_file(image, 90));
                // Only a finished file ever carries the target name.
                fs::rename(partial, target);
            }
        });
    for (auto& worker : workers) worker.join();
    std::ofstream(complete) << SHOOT_PHOTO_COUNT << "\n";
}

fs::path make_scratch_home(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp fills in the X's of the buffer in place, which is why the pattern is a mutable
    // string.
    const fs::path scratch = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (scratch / "cache").c_str(), 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    return scratch;
}

json make_shoot_catalogue(const fs::path& photos) {
    const auto data = application_data_dir(APP_IDENTIFIER);
    if (!data) {
        std::cerr << "no application-data folder: " << data.error() << "\n";
        std::exit(1);
    }
    BenchApp app(*data, photos);
    const json account =
        call_json(app, "create_account",
                  {{"payload", {{"name", "Ana"}, {"email", "ana@estudio.com"}, {"password", SHOOT_PASSWORD}}}});
    const json project = call_json(
        app, "create_project",
        {{"payload",
          {{"accountId", account["id"]}, {"name", "Casamento"}, {"client", "Estudio"}, {"shootDate", "2026-12-01"}}}});
    json library = call_json(app, "import_photo_folder", {{"projectId", project["id"]}});
    // An import that found any other number of previewable photos ends the process.
    if (library["previewableTotal"] != SHOOT_PHOTO_COUNT) {
        std::cerr << "the import found " << library["previewableTotal"] << " photos\n";
        std::exit(1);
    }
    // Added so callers need not keep the project answer.
    library["projectId"] = project["id"];
    return library;
}

}  // namespace luia::bench
