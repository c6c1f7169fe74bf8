// The live preview's render time in the real window: the real page and the
// real commands on a catalogue of one photo whose project's look turns every
// stage on; a page script (written by frontend/bench/preview.mjs) drives the
// pre-edit step and prints what it measured as JSON. Needs a display.
//
//   bench_window_preview SCRIPT PHOTO SETTINGS_JSON RUNS WORKERS (on or off)

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "shell/page_script.h"
#include "shell/path_service.h"
#include "shell/shell_run.h"
#include "support/test_app.h"

namespace {

using nlohmann::json;
using namespace luia;

constexpr const char* kPassword = "senha123";

// The catalogue in the folder the window will use: the path service's data folder.
class WindowDataApp : public testing::TestApp {
public:
    Outcome<std::filesystem::path> app_data_dir() const override { return application_data_dir(kAppIdentifier); }
};

std::string read_text(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

json call(AppHandle& app, std::string_view command, const json& args) {
    const auto answer = command_handler(app, command, args);
    if (!answer || !answer->ok) {
        std::cerr << command << ": " << (answer ? answer->json : "not found") << "\n";
        std::exit(1);
    }
    return json::parse(answer->json);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: bench_window_preview SCRIPT PHOTO SETTINGS_JSON RUNS WORKERS\n";
        return 2;
    }
    WindowDataApp app;
    ::setenv("XDG_DATA_HOME", (app.root() / "data").c_str(), 1);
    const std::filesystem::path photo = std::filesystem::absolute(argv[2]);
    const json account = call(app, "create_account",
                              {{"payload", {{"name", "Ana"}, {"email", "ana@estudio.com"}, {"password", kPassword}}}});
    const json project = call(app, "create_project", {{"payload",
                                                       {{"accountId", account["id"]},
                                                        {"name", "Ensaio"},
                                                        {"client", "Estudio"},
                                                        {"shootDate", "2026-12-01"}}}});
    app.answer_folder(photo.parent_path());
    call(app, "import_photo_folder", {{"projectId", project["id"]}});
    call(app, "update_project_manual_settings",
         {{"payload", {{"projectId", project["id"]}, {"settings", json::parse(read_text(argv[3]))}}}});

    ShellBuilder builder = make_shell_builder();
    builder.command_handler = command_handler;
    std::string outcome;
    testing::run_script_once_loaded(builder, read_text(argv[1]),
                                    {{"password", kPassword}, {"photoPath", photo.string()}, {"runs", argv[4]}, {"workers", argv[5]}},
                                    outcome);
    if (const auto failure = run_shell(std::move(builder), generated_context())) {
        std::cerr << "the shell failed: " << failure->error << "\n";
        return 1;
    }
    std::cout << outcome << "\n";
    return outcome.starts_with("{") ? 0 : 1;
}
