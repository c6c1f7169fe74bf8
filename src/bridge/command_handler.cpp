/*
 * Dispatches a call by its exact name through the command table, gives nullopt for an unknown
 * name, and wraps error text as a failed answer holding a JSON string.
 */
#include "bridge/command_handler.h"

#include "bridge/command_table.h"
#include "model/json_writer.h"

namespace luia {

std::optional<CommandAnswer> command_handler(AppHandle& app, std::string_view command, const CommandArguments& args) {
    const CommandEntry* entry = find_command(command);
    if (entry == nullptr) return std::nullopt;
    return entry->run(app, args);
}

CommandAnswer failure_answer(std::string_view text) { return {false, json_string(text)}; }

CommandAnswer not_found_answer(std::string_view name) {
    return failure_answer("Command " + std::string(name) + " not found");
}

}  // namespace luia
