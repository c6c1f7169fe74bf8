#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/export_history.h"
#include "export/export_workers.h"
#include "model/app_handle.h"
#include "model/records.h"

namespace luia {

inline constexpr std::string_view EXPORT_PROGRESS_EVENT = "lu-export-progress";

// Sends one ExportProgress to the page; a failed delivery is not noticed.
void emit_export_progress(AppHandle& app, const ExportProgress& progress);

// The events of one export: "preparing", one "exporting" per photo in photo
// order, then "done". Photos that finish together while others still render
// are reported PROGRESS_SPACING apart, so that the page can paint each step;
// the pause costs the export nothing, since the workers go on. Once every
// photo is done nothing is left to pace: the remaining events and "done" go
// out at once.
class ExportProgressReporter {
  public:
    static constexpr auto PROGRESS_SPACING = std::chrono::milliseconds(50);

    ExportProgressReporter(AppHandle& app, std::string project_id, std::string output_folder,
                           std::uint64_t source_total);

    void preparing();
    // The next photo in photo order is done; counts include it and every photo before it.
    void photo_finished(const ExportCounts& counts, const WaitWhileRendering& wait);
    void done(const ExportCounts& counts);

  private:
    void emit(std::uint64_t processed, const ExportCounts& counts, std::string_view status);

    AppHandle& app_;
    ExportProgress progress_;
    std::chrono::steady_clock::time_point next_due_{};
};

}  // namespace luia
