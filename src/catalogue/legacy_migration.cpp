/*
 * Migrates an older project list into an account. The database is opened and the account ensured
 * first. Then each record, except the demo project, is turned into a Project and inserted. When
 * the insert added a new row and its folder is still on disk, the folder is scanned and its photos
 * are stored. The first failing step ends the loop with that step's error. The answer is the
 * account's whole project list as the database holds it after the loop.
 */
#include "catalogue/legacy_migration.h"

#include <filesystem>
#include <system_error>

#include "catalogue/accounts.h"
#include "catalogue/database.h"
#include "catalogue/photo_scan.h"
#include "catalogue/photo_store.h"
#include "catalogue/projects.h"
#include "catalogue/unicode_text.h"
#include "catalogue/uuid.h"
#include "model/timestamp.h"

namespace luia {

namespace {

// The sample project that older versions of the page kept in every list.
constexpr std::string_view DEMO_PROJECT_ID = "demo-001";

// Fills what older records may lack. A missing id gets a new identifier, a missing creation time
// gets the current time, a missing status becomes "ready" and a missing photo count becomes 0.
// Manual settings always start from the defaults, whatever the record held. The record is taken by
// value so that its strings can be moved out of it.
Project project_of_record(LegacyProject record, const std::string& account_id) {
    return Project{
        .id = record.id ? std::move(*record.id) : new_identifier(),
        .account_id = account_id,
        .name = std::string(trim_white_space(record.name)),
        .client = client_or_default(record.client),
        .shoot_date = std::move(record.shoot_date),
        .status = record.status.value_or("ready"),
        .created_at = record.created_at ? std::move(*record.created_at) : timestamp_now(),
        .folder_path = std::move(record.folder_path),
        .photo_count = record.photo_count.value_or(0),
        .edit_mode = normalize_edit_mode(record.edit_mode),
        .ai_profile = normalize_ai_profile(record.ai_profile),
        .manual_settings = default_manual_settings(),
    };
}

// Uses the error_code overload, so a missing, unreadable or bad path answers false instead of
// throwing.
bool is_existing_folder(const std::string& text) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(text), error);
}

}  // namespace

Outcome<std::vector<Project>> migrate_legacy_projects(const AppHandle& app, std::vector<LegacyProject> projects,
                                                      std::string account_id) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto account = ensure_account_exists(*db, account_id); !account) return fail(account.error());

    for (LegacyProject& record : projects) {
        // An absent id compares unequal to the demo id, so records without an id are migrated and
        // given a new one.
        if (record.id == DEMO_PROJECT_ID) continue;
        const Project project = project_of_record(std::move(record), account_id);
        auto added = insert_project(*db, project);
        if (!added) return fail(added.error());
        // A project that was already there keeps its rows and is not scanned.
        if (!*added || !project.folder_path || !is_existing_folder(*project.folder_path)) continue;
        auto library = scan_photo_folder(*project.folder_path);
        if (!library) return fail(library.error());
        if (auto stored = store_import(*db, project.id, *library); !stored) return fail(stored.error());
    }
    // The list also includes projects that were in the account before this call.
    return list_account_projects(*db, account_id);
}

}  // namespace luia
