#include "export/export_command.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "catalogue/database.h"
#include "catalogue/photo_query.h"
#include "catalogue/projects.h"
#include "export/export_file.h"
#include "export/export_history.h"
#include "export/export_naming.h"
#include "export/export_progress.h"
#include "export/export_renderer.h"
#include "export/export_workers.h"
#include "model/manual_settings.h"
#include "model/path_text.h"
#include "model/timestamp.h"

namespace luia {
namespace {

namespace fs = std::filesystem;

// Only "update" exactly reuses the plain folder; a fresh export moves aside
// when anything, folder or file, already has the plain name.
fs::path choose_export_folder(const fs::path& chosen, const std::string& project_name, const std::string& mode) {
    const fs::path plain = chosen / export_folder_name(project_name);
    if (mode == "update") return plain;
    std::error_code lookup;
    if (!fs::exists(fs::status(plain, lookup))) return plain;
    return chosen / export_folder_name(project_name, timestamp_now());
}

Status create_export_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error && !fs::is_directory(folder, error)) error = std::make_error_code(std::errc::not_a_directory);
    if (error) return fail_with("Nao consegui criar a pasta de exportacao: ", error.message());
    return {};
}

// An interrupted export leaves temporary files in its folder, and a fresh
// export never writes there again: so an export into a destination clears
// them from the folder it writes into and from the project's other export
// folders there (real folders only, not links).
void remove_leftovers_of_project_exports(const fs::path& chosen, const fs::path& folder,
                                         const std::string& project_name) {
    remove_leftover_export_files(folder);
    std::error_code error;
    for (fs::directory_iterator it(chosen, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->path() != folder && is_export_folder_name(it->path().filename().native(), project_name) &&
            it->symlink_status(ignored).type() == fs::file_type::directory)
            remove_leftover_export_files(it->path());
    }
}

// The page only counts a skipped photo; the reason goes to standard error so
// that the user can find out why. One call per line keeps the lines of
// different workers apart.
void report_skipped_photo(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
}

}  // namespace

Outcome<ExportResult> export_project_photos(AppHandle& app, const ExportProjectPayload& payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    auto project = load_project(*db, payload.project_id);
    if (!project) return fail(project.error());
    auto photos = export_photos(*db, payload.project_id, payload.only_selected);
    if (!photos) return fail(photos.error());
    if (photos->empty()) return fail("Nenhuma foto compativel encontrada para exportar.");

    const std::optional<fs::path> chosen = app.pick_folder(EXPORT_FOLDER_DIALOG_TITLE);
    if (!chosen) return fail("Exportacao cancelada.");
    const fs::path folder = choose_export_folder(*chosen, project->name, payload.output_mode);
    if (auto created = create_export_folder(folder); !created) return fail(created.error());
    remove_leftovers_of_project_exports(*chosen, folder, project->name);

    const ManualEditSettings settings = clamp_manual_settings(project->manual_settings);
    const std::string output_folder = path_text(folder);
    const std::uint64_t total = photos->size();
    ExportProgressReporter progress(app, payload.project_id, output_folder, total);
    progress.preparing();

    // Names are fixed before any worker starts: position j and the stem.
    std::vector<fs::path> targets;
    targets.reserve(photos->size());
    for (std::size_t i = 0; i < photos->size(); ++i)
        targets.push_back(folder / export_file_name(i + 1, export_stem((*photos)[i])));

    ExportCounts counts;
    render_in_photo_order(
        photos->size(), export_worker_count(photos->size()), export_memory_budget(),
        [&](std::size_t i, RenderScratch& scratch, const AdmitPhoto& admit) {
            auto rendered = render_export_photo((*photos)[i], settings, targets[i], scratch, admit);
            if (!rendered) report_skipped_photo((*photos)[i].path, rendered.error());
            return rendered.has_value();
        },
        [&](std::size_t, bool written, const WaitWhileRendering& wait) {
            (written ? counts.exported : counts.skipped) += 1;
            progress.photo_finished(counts, wait);
        });
    // The workers have ended, but their malloc arenas still hold the pages of
    // their decode buffers: give them back so the window does not stay at the
    // export's peak.
    ::malloc_trim(0);
    sync_export_folder(folder);
    progress.done(counts);

    const std::string scope = payload.export_scope.value_or(payload.only_selected ? "selected" : "all");
    if (auto saved =
            insert_export_history(*db, payload.project_id, output_folder, total, counts, payload.output_mode, scope);
        !saved)
        return fail(saved.error());
    return ExportResult{output_folder, total, counts.exported, counts.skipped};
}

}  // namespace luia
