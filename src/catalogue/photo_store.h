#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// Makes the library's photos the project's catalogue and saves its folder,
// photo count and the status "ready", in one transaction: on any failure the
// project keeps its earlier rows and fields. A photo whose path the project
// already has keeps its selection status and rating, which are written into
// the library (photos and status totals) for the answer; new photos come in
// unreviewed at 0; rows of paths not in the library are dropped.
Status store_import(sql::Connection& db, const std::string& project_id, PhotoLibrary& library);

// The project's saved folder text; nothing when none is saved.
Outcome<std::optional<std::string>> project_folder_path(sql::Connection& db, const std::string& project_id);

// Saves one photo row's selection status and rating, with the project's
// counts, in one transaction.
Status store_photo_selection(sql::Connection& db, const std::string& project_id, const std::string& path,
                             std::string_view status, std::int64_t rating);

// Undoes the import: drops the project's photo rows and counts and clears its
// folder, photo count and status ("importing"), in one transaction.
Status clear_import(sql::Connection& db, const std::string& project_id);

}  // namespace luia
