#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

inline constexpr int EXPORT_HISTORY_LIMIT = 12;

// A row of id, project_id, output_folder, source_total, exported_total,
// skipped_total, output_mode, export_scope, created_at. The counts are read
// first; a NULL, a value of another type or a negative count fails.
Outcome<ExportHistoryEntry> export_history_from_row(const sql::Statement& row);

// The project's newest exports (created_at as a number, largest first), at
// most EXPORT_HISTORY_LIMIT.
Outcome<std::vector<ExportHistoryEntry>> list_export_history(AppHandle& app, const std::string& project_id);

struct ExportCounts {
    std::uint64_t exported = 0;
    std::uint64_t skipped = 0;
};

// Records one finished export of `total` photos, created now.
Status insert_export_history(sql::Connection& db, const std::string& project_id, const std::string& output_folder,
                             std::uint64_t total, const ExportCounts& counts, std::string_view output_mode,
                             std::string_view export_scope);

}  // namespace luia
