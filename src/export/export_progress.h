#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/app_handle.h"

namespace luia {

inline constexpr std::string_view EXPORT_PROGRESS_EVENT = "lu-export-progress";

// Sends one ExportProgress to the page; a failed delivery is not noticed.
void emit_export_progress(AppHandle& app, const std::string& project_id, const std::string& output_folder,
                          std::uint64_t source_total, std::uint64_t processed_total, std::uint64_t exported_total,
                          std::uint64_t skipped_total, std::string_view status);

}  // namespace luia
