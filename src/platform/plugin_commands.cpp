/*
 * Answers bridge calls addressed to the shell's own plugins. answer_plugin_call picks a handler by
 * plugin and command name. Each handler reads its arguments through plugin_arg, which checks each
 * argument's JSON type, and turns any failure into a failure answer. listen hands out ids from the
 * counter in PluginServices; the opener commands check scope before calling the matching service.
 */
#include "platform/plugin_commands.h"

#include "bridge/command_arguments.h"
#include "config/permissions.h"

namespace luia {
namespace {

// One argument of a plugin command, by key, of the JSON type that test admits.
Outcome<nlohmann::json> plugin_arg(const BridgeCall& call, std::string_view key,
                                   bool (nlohmann::json::*is_type)() const, std::string_view expected) {
    const auto& command = call.plugin_command;
    // The lookup error becomes the reason text of the invalid-arguments message.
    const auto value = find_argument_value(command, call.args, key);
    if (!value) return fail(invalid_args_text(key, command, value.error()));
    // is_type is a member-function test of nlohmann::json: a number given for "url" yields
    // "expected a string".
    if (!((*value)->*is_type)()) return fail(invalid_args_text(key, command, "expected " + std::string(expected)));
    return **value;
}

CommandAnswer from_status(const Status& status) {
    // A success answer carries the JSON text "null".
    return status ? CommandAnswer{true, "null"} : failure_answer(status.error());
}

CommandAnswer event_listen(const BridgeCall& call, PluginServices& services) {
    if (auto event = plugin_arg(call, "event", &nlohmann::json::is_string, "a string"); !event)
        return failure_answer(event.error());
    // The event name is only checked; ids count up from 1, one per listen call.
    return {true, std::to_string(services.next_listener_id++)};
}

CommandAnswer event_unlisten(const BridgeCall& call) {
    if (auto event = plugin_arg(call, "event", &nlohmann::json::is_string, "a string"); !event)
        return failure_answer(event.error());
    if (auto id = plugin_arg(call, "eventId", &nlohmann::json::is_number_integer, "an integer"); !id)
        return failure_answer(id.error());
    // unlisten checks its arguments and changes nothing.
    return {true, "null"};
}

CommandAnswer opener_open_url(const BridgeCall& call, PluginServices& services) {
    auto url = plugin_arg(call, "url", &nlohmann::json::is_string, "a string");
    if (!url) return failure_answer(url.error());
    const auto text = url->get<std::string>();
    // The scope check comes before the service is called; a refusal names the URL.
    if (!is_open_url_in_scope(text)) return failure_answer("Not allowed to open url " + text);
    return from_status(services.open_url(text));
}

CommandAnswer opener_open_path(const BridgeCall& call, PluginServices& services) {
    auto path = plugin_arg(call, "path", &nlohmann::json::is_string, "a string");
    if (!path) return failure_answer(path.error());
    const auto text = path->get<std::string>();
    if (!is_open_path_in_scope(text)) return failure_answer("Not allowed to open path " + text);
    return from_status(services.open_path(text));
}

}  // namespace

CommandAnswer answer_plugin_call(const BridgeCall& call, PluginServices& services) {
    // A call with no plugin becomes the empty name, which matches nothing and ends in not found.
    const std::string_view plugin = call.plugin.value_or("");
    const std::string_view command = call.plugin_command;
    if (plugin == "event" && command == "listen") return event_listen(call, services);
    if (plugin == "event" && command == "unlisten") return event_unlisten(call);
    if (plugin == "opener" && command == "open_url") return opener_open_url(call, services);
    if (plugin == "opener" && command == "open_path") return opener_open_path(call, services);
    // The answer names call.command, not the plugin command alone.
    return not_found_answer(call.command);
}

}  // namespace luia
