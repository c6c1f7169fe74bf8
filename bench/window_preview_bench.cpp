// The live preview's render time in the real window: the real page and the
// real commands on a catalogue of one photo whose project's look turns every
// stage on; a page script (written by frontend/bench/preview.mjs) drives the
// pre-edit step and prints what it measured as JSON. Needs a display.
//
//   bench_window_preview SCRIPT PHOTO SETTINGS_JSON RUNS WORKERS (on or off)

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <utility>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/shell_run.h"
#include "shell/window_catalogue.h"
#include "support/page_script.h"

int main(int argc, char** argv) {
    using namespace luia;
    if (argc != 6) {
        std::cerr << "usage: bench_window_preview SCRIPT PHOTO SETTINGS_JSON RUNS WORKERS\n";
        return 2;
    }
    constexpr const char* password = "senha123";
    testing::WindowDataApp app;
    const std::filesystem::path photo = std::filesystem::absolute(argv[2]);
    const auto project = testing::prepare_window_catalogue(app, photo, password);
    if (!project) {
        std::cerr << project.error() << "\n";
        return 1;
    }
    const nlohmann::json settings = nlohmann::json::parse(testing::read_page_script(argv[3]));
    const nlohmann::json args = {{"payload", {{"projectId", (*project)["id"]}, {"settings", settings}}}};
    const auto saved = command_handler(app, "update_project_manual_settings", args);
    if (!saved || !saved->ok) {
        std::cerr << "update_project_manual_settings: " << (saved ? saved->json : "not found") << "\n";
        return 1;
    }

    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    std::string outcome;
    testing::run_script_once_loaded(
        builder, testing::read_page_script(argv[1]),
        {{"password", password}, {"photoPath", photo.string()}, {"runs", argv[4]}, {"workers", argv[5]}}, outcome);
    if (const auto failure = run_shell(std::move(builder), generated_context())) {
        std::cerr << "the shell failed: " << failure->error << "\n";
        return 1;
    }
    std::cout << outcome << "\n";
    return outcome.starts_with("{") ? 0 : 1;
}
