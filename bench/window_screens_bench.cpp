// The real window at shoot size: a catalogue of 240 photos of 24 MP, the real
// page driven by a script through login, dashboard, library, selection (its
// look agent's panel also scrolled a little and to its end), pre-edit, export,
// the library again, and the library after an export. For each screen: the
// resident memory of the process tree (this program and its web-view
// processes) and its CPU over 10 s of rest; then the time to the first
// thumbnail of the library, the time from each step of a real pointer's
// drag of a pre-edit slider to the screen's pixels showing its preview (in turn
// with the same drag on a bare canvas page in the same window), and how many
// progress states the page painted during an export of 24 photos. Run under
// Xvfb:
//
//   xvfb-run -a -s "-screen 0 1400x900x24" build/bench/bench_window_screens [PHOTO_CACHE [SCREENSHOTS]]
//
// The photos are made once into PHOTO_CACHE (default /tmp/luia-bench-photos-24mp)
// and reused; the catalogue and the web view's data are made afresh each run.
// With SCREENSHOTS, a folder, the window's pixels at the end of each screen's
// rest are saved there, to compare two builds screen by screen.
// The walk: screen_walk.cpp, its report: screens_report.cpp, the page's side
// of each step: screens_page/. What a click on a tile takes to reach the
// screen: bench_window_culling.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "bench_app.h"
#include "bench_stats.h"
#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "platform/path_service.h"
#include "screen_walk.h"
#include "screens_report.h"
#include "shell/shell_run.h"
#include "shoot_photos.h"
#include "support/page_script.h"

namespace fs = std::filesystem;

namespace luia {
namespace {

constexpr int PHOTO_COUNT = bench::SHOOT_PHOTO_COUNT;
constexpr int PRESELECTED = 19;  // the clicks on select bring the export to 24 photos
constexpr int EXPORTED = PRESELECTED + 5;

void make_catalogue(const fs::path& photos) {
    const nlohmann::json library = bench::make_shoot_catalogue(photos);
    bench::BenchApp app(*application_data_dir(APP_IDENTIFIER), photos);
    // Selected photos further down the grid, so that the first tiles wait for a click.
    for (int index = PHOTO_COUNT - PRESELECTED; index < PHOTO_COUNT; ++index)
        bench::call(app, "update_photo_selection",
                    {{"payload",
                      {{"projectId", library["projectId"]},
                       {"path", library["photos"][index]["path"]},
                       {"selectionStatus", "selected"},
                       {"rating", 0}}}});
}

// Each step's script after the helpers every step starts with.
std::vector<bench::ScreenStep> screen_steps() {
    const fs::path folder = LUIA_SCREENS_PAGE;
    const std::string prelude = testing::page_helpers_script() + testing::read_page_script(folder / "prelude.js");
    const auto step = [&](const char* screen, const char* file, const char* drags = nullptr) {
        return bench::ScreenStep{screen, prelude + testing::read_page_script(folder / file), drags};
    };
    const auto agent_step = [&](const char* screen, const std::string& scroll) {
        return bench::ScreenStep{screen, prelude + scroll + testing::read_page_script(folder / "agent_scroll.js")};
    };
    return {
        step("login", "login.js"),
        step("dashboard", "dashboard.js"),
        step("library", "library.js"),
        step("selection", "selection.js"),
        agent_step("agent scrolled", "const AGENT_SCROLL = 120;\n"),
        agent_step("agent at end", "const AGENT_SCROLL = null;\n"),
        step("pre-edit", "pre_edit.js"),
        step("", "preview_drag.js", "dragStepMs"),
        step("", "preview_drag_times.js"),
        step("", "bare_drag.js", "bareDragStepMs"),
        step("", "bare_drag_end.js"),
        step("", "preview_drag.js", "dragStepMs"),
        step("", "preview_drag_times.js"),
        step("", "bare_drag.js", "bareDragStepMs"),
        step("", "bare_drag_end.js"),
        step("export", "export.js"),
        step("library again", "library_again.js"),
        step("", "export_run.js"),
        step("library, export", "library_again.js"),
    };
}

}  // namespace
}  // namespace luia

int main(int argc, char** argv) {
    using namespace luia;
    const fs::path photos = argc > 1 ? fs::path(argv[1]) : fs::path("/tmp/luia-bench-photos-24mp");
    std::printf("load average at start: %s\n", bench::load_averages().c_str());
    bench::make_shoot_photos(photos);

    const fs::path scratch = bench::make_scratch_home("luia-screens");
    make_catalogue(photos);
    fs::create_directories(scratch / "exports");

    bench::ScreenWalk walk;
    walk.steps = screen_steps();
    walk.password = bench::SHOOT_PASSWORD;
    if (argc > 2) walk.screenshots = argv[2];
    ShellBuilder builder = make_shell_builder();
    builder.command_handler = [data = *application_data_dir(APP_IDENTIFIER), exports = scratch / "exports"](
                                  AppHandle& window, std::string_view command, const CommandArguments& arguments) {
        bench::BenchApp app(data, exports, &window);
        return command_handler(app, command, arguments);
    };
    builder.on_page_loaded = [&walk](WebKitWebView* view) {
        if (walk.view) return;
        bench::walk_screens(walk, view);
    };
    const auto failure = run_shell(std::move(builder), generated_context());
    fs::remove_all(scratch);
    if (failure) {
        std::cerr << "the shell failed: " << failure->error << "\n";
        return 1;
    }
    if (!walk.failure.empty()) {
        std::cerr << walk.failure << "\nmeasured so far: " << walk.screens.dump() << " " << walk.measures.dump()
                  << "\n";
        return 1;
    }
    bench::print_screens_report(walk, EXPORTED);
    std::printf("load average at end: %s\n", bench::load_averages().c_str());
    return 0;
}
