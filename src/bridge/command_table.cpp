#include "bridge/command_table.h"

#include "model/payload_json.h"

namespace luia {

// One entry per command: its name, its body and its arguments in reading
// order, e.g.
//   command("delete_project", delete_project, text_argument("projectId"), text_argument("accountId")),
//   command("create_project", create_project, argument("payload", read_create_project_payload)),
const std::vector<CommandEntry>& command_table() {
    static const std::vector<CommandEntry> table = {};
    return table;
}

const CommandEntry* find_command(std::string_view name) {
    for (const CommandEntry& entry : command_table())
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace luia
