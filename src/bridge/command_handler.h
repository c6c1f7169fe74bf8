#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "model/app_handle.h"

namespace luia {

// A call's arguments: the parsed JSON object, or the raw bytes body when the
// page sent one.
using CommandArguments = std::variant<nlohmann::json, std::string>;

// ok: the result's JSON text; !ok: a JSON string holding the error text.
struct CommandAnswer {
    bool ok = false;
    std::string json;
};

// Runs one of the application's commands: matches the whole name, reads the
// arguments, calls the body and answers with its result or error text.
// nullopt when the name is none of the application's commands (the caller
// answers not_found_answer(name)).
std::optional<CommandAnswer> command_handler(AppHandle& app, std::string_view command, const CommandArguments& args);

// A failure carrying `text` as a JSON string.
CommandAnswer failure_answer(std::string_view text);

// "Command {name} not found", for a name that matches no command.
CommandAnswer not_found_answer(std::string_view name);

}  // namespace luia
