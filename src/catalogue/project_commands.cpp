/*
 * Command entry points: each opens the database for the call, checks the account or project where
 * needed, delegates to the project and photo stores, and answers projects read back from the
 * database. Account-scoped commands go through open_for_account, which fails before any row is
 * touched if the account is missing. Update commands open plainly and answer load_project after
 * writing.
 */
#include "catalogue/project_commands.h"

#include "catalogue/accounts.h"
#include "catalogue/database.h"
#include "catalogue/photo_store.h"
#include "catalogue/projects.h"
#include "catalogue/unicode_text.h"
#include "catalogue/uuid.h"
#include "model/manual_settings_json.h"
#include "model/timestamp.h"

namespace luia {

namespace {

// A connection for a command that works within one existing account.
Outcome<sql::Connection> open_for_account(const AppHandle& app, const std::string& account_id) {
    auto db = open_database(app);
    // A failed open is returned as is, being of the same Outcome type.
    if (!db) return db;
    // The account is checked before the command reads or writes projects.
    if (auto account = ensure_account_exists(*db, account_id); !account) return fail(account.error());
    return db;
}

}  // namespace

Outcome<std::vector<Project>> list_projects(const AppHandle& app, std::string account_id) {
    auto db = open_for_account(app, account_id);
    if (!db) return fail(db.error());
    return list_account_projects(*db, account_id);
}

// The name is trimmed, the client is given a default text, and the project starts "importing" with
// no folder, 0 photos, manual edit mode, the balanced profile and default settings.
Outcome<Project> create_project(const AppHandle& app, CreateProjectPayload payload) {
    auto db = open_for_account(app, payload.account_id);
    if (!db) return fail(db.error());
    Project project{
        .id = new_identifier(),
        .account_id = std::move(payload.account_id),
        .name = std::string(trim_white_space(payload.name)),
        .client = client_or_default(payload.client),
        .shoot_date = std::move(payload.shoot_date),
        .status = "importing",
        .created_at = timestamp_now(),
        .folder_path = std::nullopt,
        .photo_count = 0,
        .edit_mode = "manual",
        .ai_profile = "balanced",
        .manual_settings = default_manual_settings(),
    };
    // Only an error from insert_project stops the command; the project built here is the answer.
    if (auto inserted = insert_project(*db, project); !inserted) return fail(inserted.error());
    return project;
}

Outcome<std::vector<Project>> delete_project(const AppHandle& app, std::string project_id, std::string account_id) {
    auto db = open_for_account(app, account_id);
    if (!db) return fail(db.error());
    // Fails as not found when the project is missing or belongs to another account; otherwise the
    // list is read again on the same connection.
    if (auto deleted = delete_account_project(*db, project_id, account_id); !deleted) return fail(deleted.error());
    return list_account_projects(*db, account_id);
}

Outcome<Project> update_project_workflow(const AppHandle& app, UpdateProjectWorkflowPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    // No existence check comes first: for an unknown id the UPDATE changes nothing, and
    // load_project then fails as not found.
    if (auto updated = store_project_workflow(*db, payload.project_id, normalize_edit_mode(payload.edit_mode),
                                              normalize_ai_profile(payload.ai_profile));
        !updated)
        return fail(updated.error());
    return load_project(*db, payload.project_id);
}

Outcome<Project> update_project_manual_settings(const AppHandle& app, UpdateProjectManualSettingsPayload payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto updated = store_manual_settings(*db, payload.project_id, clamp_manual_settings(payload.settings));
        !updated)
        return fail(updated.error());
    return load_project(*db, payload.project_id);
}

Outcome<Project> unlink_project_folder(const AppHandle& app, std::string project_id) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    // Checked first because the DELETE and UPDATE statements of clear_import match no rows for an
    // unknown id instead of failing.
    if (auto exists = ensure_project_exists(*db, project_id); !exists) return fail(exists.error());
    if (auto cleared = clear_import(*db, project_id); !cleared) return fail(cleared.error());
    return load_project(*db, project_id);
}

Outcome<std::vector<Project>> claim_unassigned_projects(const AppHandle& app, std::string account_id) {
    auto db = open_for_account(app, account_id);
    if (!db) return fail(db.error());
    if (auto claimed = claim_projects_without_account(*db, account_id); !claimed) return fail(claimed.error());
    return list_account_projects(*db, account_id);
}

}  // namespace luia
