#pragma once

#include <string>

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// The user picks a folder; it is walked and becomes the project's catalogue.
Outcome<PhotoLibrary> import_photo_folder(AppHandle& app, const std::string& project_id);

// The user picks photo files; they become the project's catalogue.
Outcome<PhotoLibrary> import_photo_files(AppHandle& app, const std::string& project_id);

// The project's saved folder is scanned again, without a dialog.
Outcome<PhotoLibrary> reimport_photo_folder(AppHandle& app, const std::string& project_id);

}  // namespace luia
