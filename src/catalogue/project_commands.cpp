#include "catalogue/project_commands.h"

#include "catalogue/accounts.h"
#include "catalogue/database.h"
#include "catalogue/photo_counts.h"
#include "catalogue/projects.h"
#include "catalogue/timestamp.h"
#include "catalogue/unicode_text.h"
#include "catalogue/uuid.h"
#include "model/manual_settings_json.h"

namespace luia {

namespace {

// A connection for a command that works within one existing account.
Outcome<sql::Connection> open_for_account(const AppHandle& app, const std::string& account_id) {
    auto db = open_database(app);
    if (!db) return db;
    if (auto account = ensure_account_exists(*db, account_id); !account) return fail(account.error());
    return db;
}

}  // namespace

Outcome<std::vector<Project>> list_projects(const AppHandle& app, std::string accountId) {
    auto db = open_for_account(app, accountId);
    if (!db) return fail(db.error());
    return list_account_projects(*db, accountId);
}

Outcome<Project> create_project(const AppHandle& app, CreateProjectPayload payload) {
    auto db = open_for_account(app, payload.accountId);
    if (!db) return fail(db.error());
    Project project{
        .id = new_identifier(),
        .accountId = std::move(payload.accountId),
        .name = std::string(trim_white_space(payload.name)),
        .client = client_or_default(payload.client),
        .shootDate = std::move(payload.shootDate),
        .status = "importing",
        .createdAt = timestamp_now(),
        .folderPath = std::nullopt,
        .photoCount = 0,
        .editMode = "manual",
        .aiProfile = "balanced",
        .manualSettings = default_manual_settings(),
    };
    if (auto inserted = insert_project(*db, project); !inserted) return fail(inserted.error());
    return project;
}

Outcome<std::vector<Project>> delete_project(const AppHandle& app, std::string projectId, std::string accountId) {
    auto db = open_for_account(app, accountId);
    if (!db) return fail(db.error());
    // Photo rows and export history go with the project (foreign keys cascade).
    if (auto deleted = db->run("DELETE FROM projects WHERE id = ?1 AND account_id = ?2", projectId, accountId);
        !deleted)
        return fail("Nao consegui remover o projeto do sistema: " + deleted.error());
    if (db->changes() == 0) return fail(PROJECT_NOT_FOUND);
    return list_account_projects(*db, accountId);
}

Outcome<Project> update_project_workflow(const AppHandle& app, UpdateProjectWorkflowPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto updated = db->run("UPDATE projects SET edit_mode = ?1, ai_profile = ?2 WHERE id = ?3",
                               normalize_edit_mode(payload.editMode), normalize_ai_profile(payload.aiProfile),
                               payload.projectId);
        !updated)
        return fail("Nao consegui salvar o metodo de edicao: " + updated.error());
    return load_project(*db, payload.projectId);
}

Outcome<Project> update_project_manual_settings(const AppHandle& app, UpdateProjectManualSettingsPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    const std::string settings = serialize_manual_settings(clamp_manual_settings(payload.settings));
    if (auto updated =
            db->run("UPDATE projects SET manual_settings = ?1 WHERE id = ?2", settings, payload.projectId);
        !updated)
        return fail("Nao consegui salvar os ajustes manuais: " + updated.error());
    return load_project(*db, payload.projectId);
}

Outcome<Project> unlink_project_folder(const AppHandle& app, std::string projectId) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto exists = ensure_project_exists(*db, projectId); !exists) return fail(exists.error());
    {
        auto transaction = sql::Transaction::begin(*db);
        if (!transaction) return fail("Nao consegui iniciar a limpeza do projeto: " + transaction.error());
        if (auto photos = db->run("DELETE FROM photos WHERE project_id = ?1", projectId); !photos)
            return fail("Nao consegui remover as fotos do sistema: " + photos.error());
        if (auto counts = clear_photo_counts(*db, projectId); !counts)
            return fail("Nao consegui remover as fotos do sistema: " + counts.error());
        if (auto project = db->run(
                "UPDATE projects SET folder_path = NULL, photo_count = 0, status = 'importing' WHERE id = ?1",
                projectId);
            !project)
            return fail("Nao consegui desvincular a pasta do projeto: " + project.error());
        if (auto committed = transaction->commit(); !committed)
            return fail("Nao consegui finalizar a limpeza do projeto: " + committed.error());
    }
    return load_project(*db, projectId);
}

Outcome<std::vector<Project>> claim_unassigned_projects(const AppHandle& app, std::string accountId) {
    auto db = open_for_account(app, accountId);
    if (!db) return fail(db.error());
    if (auto claimed =
            db->run("UPDATE projects SET account_id = ?1 WHERE account_id IS NULL OR account_id = ''", accountId);
        !claimed)
        return fail("Nao consegui vincular os projetos antigos a conta: " + claimed.error());
    return list_account_projects(*db, accountId);
}

}  // namespace luia
