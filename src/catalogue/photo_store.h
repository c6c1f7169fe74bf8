#pragma once

#include <optional>
#include <string>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// Replaces all of a project's photo rows with the library's photos and saves
// its folder, photo count and the status "ready", in one transaction: on any
// failure the project keeps its earlier rows and fields.
Status store_import(sql::Connection& db, const std::string& project_id, const PhotoLibrary& library);

// The project's saved folder text; nothing when none is saved.
Outcome<std::optional<std::string>> project_folder_path(sql::Connection& db, const std::string& project_id);

}  // namespace luia
