/*
 * Holds the application's single list of commands. Each entry pairs a name with a body and the
 * argument specs that command() reads, in order, before the body runs. The table is built on the
 * first call to command_table and kept for the rest of the process. find_command walks it
 * linearly, so the first exact match wins.
 */
#include "bridge/command_table.h"

#include "catalogue/account_commands.h"
#include "catalogue/legacy_migration.h"
#include "catalogue/photo_import_commands.h"
#include "catalogue/photo_library_commands.h"
#include "catalogue/project_commands.h"
#include "export/export_command.h"
#include "export/export_history.h"
#include "model/json_reader.h"
#include "model/payload_fields.h"

namespace luia {

// One entry per command: its name, its body and its arguments in reading
// order, e.g.
//   command("delete_project", delete_project, text_argument("projectId"), text_argument("accountId")),
//   command("create_project", create_project, argument("payload", read_json_record<CreateProjectPayload>)),
const std::vector<CommandEntry>& command_table() {
    // A function-local static is initialised once, and thread-safely in C++11 and later, and each
    // name is a literal, so the references and entry pointers handed out stay valid for the
    // program's life. Keys such as "projectId" are the JSON keys the call must carry, and their
    // order must match the body's parameters after the handle.
    static const std::vector<CommandEntry> table = {
        command("list_accounts", list_accounts),
        command("login_account", login_account, argument("payload", read_json_record<LoginAccountPayload>)),
        command("create_account", create_account, argument("payload", read_json_record<CreateAccountPayload>)),
        command("list_projects", list_projects, text_argument("accountId")),
        command("create_project", create_project, argument("payload", read_json_record<CreateProjectPayload>)),
        command("delete_project", delete_project, text_argument("projectId"), text_argument("accountId")),
        command("claim_unassigned_projects", claim_unassigned_projects, text_argument("accountId")),
        command("migrate_legacy_projects", migrate_legacy_projects,
                argument("projects", read_json_records<LegacyProject>), text_argument("accountId")),
        command("update_project_workflow", update_project_workflow,
                argument("payload", read_json_record<UpdateProjectWorkflowPayload>)),
        command("update_project_manual_settings", update_project_manual_settings,
                argument("payload", read_json_record<UpdateProjectManualSettingsPayload>)),
        command("unlink_project_folder", unlink_project_folder, text_argument("projectId")),
        command("get_project_photos", get_project_photos, text_argument("projectId")),
        command("query_project_photos", query_project_photos, text_argument("projectId"), text_argument("searchTerm"),
                text_argument("extensionFilter"), text_argument("statusFilter")),
        command("import_photo_files", import_photo_files, text_argument("projectId")),
        command("import_photo_folder", import_photo_folder, text_argument("projectId")),
        command("reimport_photo_folder", reimport_photo_folder, text_argument("projectId")),
        command("update_photo_selection", update_photo_selection,
                argument("payload", read_json_record<UpdatePhotoSelectionPayload>)),
        command("export_project_photos", export_project_photos,
                argument("payload", read_json_record<ExportProjectPayload>)),
        command("list_export_history", list_export_history, text_argument("projectId")),
    };
    return table;
}

const CommandEntry* find_command(std::string_view name) {
    // The comparison is byte-exact, so a change of case or an added space misses; for example,
    // "List_accounts" finds nothing.
    for (const CommandEntry& entry : command_table())
        if (entry.name == name) return &entry;
    // command_handler turns this nullptr into nullopt, and its caller then answers
    // not_found_answer.
    return nullptr;
}

}  // namespace luia
