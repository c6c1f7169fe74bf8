#include "catalogue/project_commands.h"

#include "catalogue/accounts.h"
#include "catalogue/database.h"
#include "catalogue/photo_store.h"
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
    if (auto deleted = delete_account_project(*db, projectId, accountId); !deleted) return fail(deleted.error());
    return list_account_projects(*db, accountId);
}

Outcome<Project> update_project_workflow(const AppHandle& app, UpdateProjectWorkflowPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto updated = store_project_workflow(*db, payload.projectId, normalize_edit_mode(payload.editMode),
                                              normalize_ai_profile(payload.aiProfile));
        !updated)
        return fail(updated.error());
    return load_project(*db, payload.projectId);
}

Outcome<Project> update_project_manual_settings(const AppHandle& app, UpdateProjectManualSettingsPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto updated = store_manual_settings(*db, payload.projectId, clamp_manual_settings(payload.settings));
        !updated)
        return fail(updated.error());
    return load_project(*db, payload.projectId);
}

Outcome<Project> unlink_project_folder(const AppHandle& app, std::string projectId) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto exists = ensure_project_exists(*db, projectId); !exists) return fail(exists.error());
    if (auto cleared = clear_import(*db, projectId); !cleared) return fail(cleared.error());
    return load_project(*db, projectId);
}

Outcome<std::vector<Project>> claim_unassigned_projects(const AppHandle& app, std::string accountId) {
    auto db = open_for_account(app, accountId);
    if (!db) return fail(db.error());
    if (auto claimed = claim_projects_without_account(*db, accountId); !claimed) return fail(claimed.error());
    return list_account_projects(*db, accountId);
}

}  // namespace luia
