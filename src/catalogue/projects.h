#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

inline constexpr const char* PROJECT_NOT_FOUND = "Projeto nao encontrado.";

// The 12 columns of a whole project row, in the order of project_from_row
// and insert_project.
inline constexpr std::string_view PROJECT_COLUMNS =
    "id, account_id, name, client, shoot_date, status, created_at, folder_path, photo_count, edit_mode, ai_profile,"
    " manual_settings";

// A row of PROJECT_COLUMNS as a Project; column types are read strictly.
Outcome<Project> project_from_row(const sql::Statement& row);

// The whole project of that id.
Outcome<Project> load_project(sql::Connection& db, std::string_view project_id);

// Succeeds when a project row has exactly this id.
Status ensure_project_exists(sql::Connection& db, std::string_view project_id);

// The account's projects, newest created_at (as text) first.
Outcome<std::vector<Project>> list_account_projects(sql::Connection& db, std::string_view account_id);

// INSERT OR IGNORE of the whole row: true when a row was added, false when a
// project with that id was already there (it stays as it was).
Outcome<bool> insert_project(sql::Connection& db, const Project& project);

// Deletes the project of that id when the account owns it.
Status delete_account_project(sql::Connection& db, std::string_view project_id, std::string_view account_id);

Status store_project_workflow(sql::Connection& db, std::string_view project_id, std::string_view edit_mode,
                              std::string_view ai_profile);

Status store_manual_settings(sql::Connection& db, std::string_view project_id, const ManualEditSettings& settings);

// Gives the account every project that has none.
Status claim_projects_without_account(sql::Connection& db, std::string_view account_id);

// "assisted" or "automatic" when the trimmed text is exactly one of them,
// else "manual".
std::string normalize_edit_mode(const std::optional<std::string>& text);

// "conservative" or "fast" when the trimmed text is exactly one of them,
// else "balanced".
std::string normalize_ai_profile(const std::optional<std::string>& text);

// The trimmed client name, or "Cliente nao informado" when nothing is left.
std::string client_or_default(std::string_view client);

}  // namespace luia
