#include "bridge/command_table.h"

#include "catalogue/accounts.h"
#include "model/payload_json.h"

namespace luia {

// One entry per command: its name, its body and its arguments in reading
// order, e.g.
//   command("delete_project", delete_project, text_argument("projectId"), text_argument("accountId")),
//   command("create_project", create_project, argument("payload", read_create_project_payload)),
const std::vector<CommandEntry>& command_table() {
    static const std::vector<CommandEntry> table = {
        command("list_accounts", list_accounts),
        command("login_account", login_account, argument("payload", read_login_account_payload)),
        command("create_account", create_account, argument("payload", read_create_account_payload)),
    };
    return table;
}

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& entry : command_table())
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace luia
