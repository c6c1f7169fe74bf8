#include "export/export_progress.h"

#include "model/record_json.h"
#include "model/records.h"

namespace luia {

void emit_export_progress(AppHandle& app, const std::string& project_id, const std::string& output_folder,
                          std::uint64_t source_total, std::uint64_t processed_total, std::uint64_t exported_total,
                          std::uint64_t skipped_total, std::string_view status) {
    const ExportProgress progress{project_id,     output_folder, source_total,        processed_total,
                                  exported_total, skipped_total, std::string(status)};
    app.emit_event(EXPORT_PROGRESS_EVENT, to_json(progress));
}

}  // namespace luia
