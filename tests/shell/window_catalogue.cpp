/*
 * Builds the catalogue that a real window later opens, using the app's own command handler. The
 * data folder is pointed at the app's root first. Then an account, a project and an imported photo
 * folder are made in turn, with each step's id feeding the next. call unwraps each answer, so the
 * first unknown command or refused answer stops the chain with its text.
 */
#include "shell/window_catalogue.h"

#include <cstdlib>

#include "bridge/command_handler.h"
#include "config/app_context.h"
#include "platform/path_service.h"

namespace luia::testing {

using nlohmann::json;

Outcome<std::filesystem::path> WindowDataApp::app_data_dir() const { return application_data_dir(APP_IDENTIFIER); }

namespace {

// No answer becomes "name: not found". A refused answer becomes "name: " followed by its text.
// Otherwise the answer's JSON is parsed.
Outcome<json> call(AppHandle& app, std::string_view command, const json& args) {
    const auto answer = command_handler(app, command, args);
    if (!answer) return std::unexpected(std::string(command) + ": not found");
    if (!answer->ok) return std::unexpected(std::string(command) + ": " + answer->json);
    return json::parse(answer->json);
}

}  // namespace

Outcome<json> prepare_window_catalogue(WindowDataApp& app, const std::filesystem::path& photo,
                                       std::string_view password, int previewable) {
    ::setenv("XDG_DATA_HOME", (app.root() / "data").c_str(), 1);
    const auto account =
        call(app, "create_account",
             {{"payload", {{"name", "Ana"}, {"email", "ana@estudio.com"}, {"password", std::string(password)}}}});
    if (!account) return std::unexpected(account.error());
    const auto project = call(
        app, "create_project",
        {{"payload",
          {{"accountId", (*account)["id"]}, {"name", "Ensaio"}, {"client", "Estudio"}, {"shootDate", "2026-12-01"}}}});
    if (!project) return std::unexpected(project.error());
    app.answer_folder(photo.parent_path());
    const auto library = call(app, "import_photo_folder", {{"projectId", (*project)["id"]}});
    if (!library) return std::unexpected(library.error());
    // A count that differs from previewable fails with the whole import answer as its text.
    if ((*library)["previewableTotal"] != previewable)
        return std::unexpected("import_photo_folder: " + library->dump());
    return project;
}

}  // namespace luia::testing
