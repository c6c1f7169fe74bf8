#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/app_handle.h"
#include "model/outcome.h"

namespace luia {

inline constexpr std::string_view DATABASE_FILE_NAME = "lu-ia-photo.sqlite3";

// A fresh connection to the local database for one command: creates the data
// folder, the file, the tables and indexes, and adds the columns that older
// versions lacked.
Outcome<sql::Connection> open_database(const AppHandle& app);

// The column names of a table in column order; empty when there is no such
// table.
Outcome<std::vector<std::string>> table_columns(sql::Connection& db, std::string_view table);

// Adds the later columns of `photos` that a table written by an older
// version lacks.
Status migrate_photos_columns(sql::Connection& db);

}  // namespace luia
