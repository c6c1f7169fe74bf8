/*
 * Sends an export's progress to the page. ExportProgressReporter fills one ExportProgress once
 * with the project, folder and total. preparing, photo_finished and done each update its counts
 * and status before emit_export_progress sends it.
 */
#include "export/export_progress.h"

#include <utility>

#include "model/record_json.h"

namespace luia {

void emit_export_progress(AppHandle& app, const ExportProgress& progress) {
    app.emit_event(EXPORT_PROGRESS_EVENT, to_json(progress));
}

ExportProgressReporter::ExportProgressReporter(AppHandle& app, std::string project_id, std::string output_folder,
                                               std::uint64_t source_total)
    : app_(app) {
    progress_.project_id = std::move(project_id);
    progress_.output_folder = std::move(output_folder);
    progress_.source_total = source_total;
}

void ExportProgressReporter::preparing() { emit(0, {}, "preparing"); }

void ExportProgressReporter::photo_finished(const ExportCounts& counts, const WaitWhileRendering& wait) {
    // The first call waits on the zero default, so it returns at once. After that, photos that
    // finish together go out 50 ms apart: 0, 50, 100 ms.
    wait(next_due_);
    emit(counts.exported + counts.skipped, counts, "exporting");
    next_due_ = std::chrono::steady_clock::now() + PROGRESS_SPACING;
}

void ExportProgressReporter::done(const ExportCounts& counts) { emit(progress_.source_total, counts, "done"); }

void ExportProgressReporter::emit(std::uint64_t processed, const ExportCounts& counts, std::string_view status) {
    progress_.processed_total = processed;
    progress_.exported_total = counts.exported;
    progress_.skipped_total = counts.skipped;
    progress_.status = status;
    emit_export_progress(app_, progress_);
}

}  // namespace luia
