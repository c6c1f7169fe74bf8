#pragma once

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

inline constexpr std::string_view EXPORT_FOLDER_DIALOG_TITLE = "Selecionar pasta para exportacao";

// Writes the project's photos as edited JPEG files into an export folder
// inside a folder that the user picks, with progress events, and records the
// run in the export history.
Outcome<ExportResult> export_project_photos(AppHandle& app, const ExportProjectPayload& payload);

}  // namespace luia
