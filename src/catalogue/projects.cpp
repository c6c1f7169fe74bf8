/*
 * Reads and writes project rows. Queries are built from PROJECT_COLUMNS, and project_from_row maps
 * a row to a Project by column position; load_project and list_account_projects share it, and
 * insert_project binds the same order. Writes run single statements and wrap errors in a message,
 * and small helpers normalise free text for edit mode, AI profile and client.
 */
#include "catalogue/projects.h"

#include <initializer_list>

#include "catalogue/unicode_text.h"
#include "model/manual_settings_json.h"

namespace luia {

namespace {

// Missing text counts as empty. After trimming, the text must equal a kept word exactly, case
// included: " fast " gives "fast", while "Fast" or nothing gives the fallback.
std::string kept_or_default(const std::optional<std::string>& text, std::initializer_list<std::string_view> kept,
                            std::string_view fallback) {
    const std::string_view trimmed = trim_white_space(text.value_or(""));
    for (std::string_view word : kept)
        if (trimmed == word) return std::string(word);
    return std::string(fallback);
}

// The condition is appended as raw SQL; callers pass fixed text with ?1 placeholders.
std::string select_projects_where(std::string_view condition) {
    return "SELECT " + std::string(PROJECT_COLUMNS) + " FROM projects WHERE " + std::string(condition);
}

}  // namespace

// Positions 0 to 11 must follow PROJECT_COLUMNS, the order insert_project binds ?1 to ?12.
Outcome<Project> project_from_row(const sql::Statement& row) {
    sql::RowReader read(row);
    Project project{
        .id = read.text(0),
        .account_id = read.optional_text(1),
        .name = read.text(2),
        .client = read.text(3),
        .shoot_date = read.text(4),
        .status = read.text(5),
        .created_at = read.text(6),
        .folder_path = read.optional_text(7),
        .photo_count = read.int64(8),
        .edit_mode = read.text(9),
        .ai_profile = read.text(10),
        .manual_settings = parse_manual_settings(read.text(11)),
    };
    // Any failed column read fails the whole project, even though the settings were parsed from
    // whatever text was read.
    if (!read.status()) return fail(read.status().error());
    return project;
}

Outcome<Project> load_project(sql::Connection& db, std::string_view project_id) {
    constexpr const char* failure = "Nao consegui carregar o projeto: ";
    auto query = db.prepare(select_projects_where("id = ?1"));
    if (!query) return fail_with(failure, query.error());
    if (auto bound = query->bind(1, project_id); !bound) return fail_with(failure, bound.error());
    auto row = query->step();
    if (!row) return fail_with(failure, row.error());
    // A missing row fails with PROJECT_NOT_FOUND alone, without the load prefix.
    if (!*row) return fail(PROJECT_NOT_FOUND);
    auto project = project_from_row(*query);
    if (!project) return fail_with(failure, project.error());
    return project;
}

Status ensure_project_exists(sql::Connection& db, std::string_view project_id) {
    auto found = db.has_row("SELECT id FROM projects WHERE id = ?1", project_id);
    if (!found) return fail_with("Nao consegui conferir o projeto: ", found.error());
    if (!*found) return fail(PROJECT_NOT_FOUND);
    return {};
}

Outcome<std::vector<Project>> list_account_projects(sql::Connection& db, std::string_view account_id) {
    auto query = db.prepare(select_projects_where("account_id = ?1 ORDER BY created_at DESC"));
    if (!query) return fail_with("Nao consegui carregar os projetos: ", query.error());
    if (auto bound = query->bind(1, account_id); !bound)
        return fail_with("Nao consegui ler os projetos: ", bound.error());
    return sql::collect_rows(*query, project_from_row, "Nao consegui montar um projeto: ");
}

// Answers whether a row was added. OR IGNORE turns a constraint conflict into no change instead of
// an error, so db.changes() of 0 answers false.
Outcome<bool> insert_project(sql::Connection& db, const Project& project) {
    const std::string settings = serialize_manual_settings(project.manual_settings);
    auto inserted = db.run("INSERT OR IGNORE INTO projects (" + std::string(PROJECT_COLUMNS) +
                               ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                           project.id, project.account_id, project.name, project.client, project.shoot_date,
                           project.status, project.created_at, project.folder_path, project.photo_count,
                           project.edit_mode, project.ai_profile, settings);
    if (!inserted) return fail_with("Nao consegui salvar o projeto: ", inserted.error());
    return db.changes() > 0;
}

// account_id is part of the WHERE clause, so another account's project is left untouched.
Status delete_account_project(sql::Connection& db, std::string_view project_id, std::string_view account_id) {
    // Photo rows and export history go with the project (foreign keys cascade).
    if (auto deleted = db.run("DELETE FROM projects WHERE id = ?1 AND account_id = ?2", project_id, account_id);
        !deleted)
        return fail_with("Nao consegui remover o projeto do sistema: ", deleted.error());
    // No row changed covers both a missing project and one owned by another account.
    if (db.changes() == 0) return fail(PROJECT_NOT_FOUND);
    return {};
}

// An unknown id updates no rows and is not reported.
Status store_project_workflow(sql::Connection& db, std::string_view project_id, std::string_view edit_mode,
                              std::string_view ai_profile) {
    if (auto updated = db.run("UPDATE projects SET edit_mode = ?1, ai_profile = ?2 WHERE id = ?3", edit_mode,
                              ai_profile, project_id);
        !updated)
        return fail_with("Nao consegui salvar o metodo de edicao: ", updated.error());
    return {};
}

Status store_manual_settings(sql::Connection& db, std::string_view project_id, const ManualEditSettings& settings) {
    if (auto updated = db.run("UPDATE projects SET manual_settings = ?1 WHERE id = ?2",
                              serialize_manual_settings(settings), project_id);
        !updated)
        return fail_with("Nao consegui salvar os ajustes manuais: ", updated.error());
    return {};
}

Status claim_projects_without_account(sql::Connection& db, std::string_view account_id) {
    // An empty account_id counts as unowned, just as NULL does.
    if (auto claimed =
            db.run("UPDATE projects SET account_id = ?1 WHERE account_id IS NULL OR account_id = ''", account_id);
        !claimed)
        return fail_with("Nao consegui vincular os projetos antigos a conta: ", claimed.error());
    return {};
}

std::string normalize_edit_mode(const std::optional<std::string>& text) {
    // Only "assisted" or "automatic" is kept; anything else, or none, becomes "manual".
    return kept_or_default(text, {"assisted", "automatic"}, "manual");
}

std::string normalize_ai_profile(const std::optional<std::string>& text) {
    // Only "conservative" or "fast" is kept; anything else, or none, becomes "balanced".
    return kept_or_default(text, {"conservative", "fast"}, "balanced");
}

// Text that is empty after trimming gets the default client text; otherwise the trimmed text is
// kept.
std::string client_or_default(std::string_view client) {
    const std::string_view trimmed = trim_white_space(client);
    return trimmed.empty() ? "Cliente nao informado" : std::string(trimmed);
}

}  // namespace luia
