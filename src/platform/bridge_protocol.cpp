/*
 * Turns a raw bridge request into a decision and shapes the replies. check_bridge_request checks,
 * in order, the key, the origin, the method, the body size, the body parsing and the plugin
 * permission. It returns a silent drop, the first refusal, or a BridgeCall with parsed arguments.
 * answer_application_call runs that call through the handler, and bridge_reply or bridge_failure
 * adds the shared CORS headers.
 */
#include "platform/bridge_protocol.h"

#include <malloc.h>

#include <algorithm>
#include <iostream>

#include "model/ascii_case.h"
#include "model/json_writer.h"
#include "platform/invoke_key.h"
#include "platform/percent_encoding.h"

namespace luia {
namespace {

std::vector<HttpHeader> answer_headers(std::string_view content_type) {
    return {
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Expose-Headers", "Content-Type"},
        {"Content-Type", std::string(content_type)},
    };
}

bool has_media_type(std::string_view content_type, std::string_view media_type) {
    const auto end = content_type.find(';');
    std::string_view type = content_type.substr(0, end);
    while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
    return equals_ignoring_ascii_case(type, media_type);
}

BridgeReply preflight_reply() {
    BridgeReply reply{.status = 204, .headers = answer_headers("text/plain"), .body = {}};
    reply.headers.push_back({"Access-Control-Allow-Methods", "POST, OPTIONS"});
    // The preflight must name the invoke key header, or the page could not send that header on the
    // POST that follows.
    reply.headers.push_back({"Access-Control-Allow-Headers", "Content-Type, " + std::string(INVOKE_KEY_HEADER)});
    return reply;
}

}  // namespace

void release_body_memory(std::size_t body_size) {
    constexpr std::size_t large = 1024 * 1024;
    // Below 1 MiB the call is skipped; malloc_trim(0) returns freed heap memory to the system.
    if (body_size >= large) ::malloc_trim(0);
}

BridgeReply bridge_reply(const CommandAnswer& answer) {
    return {.status = answer.ok ? 200 : 400, .headers = answer_headers("application/json"), .body = answer.json};
}

BridgeReply bridge_failure(int status, std::string_view text) {
    return {.status = status, .headers = answer_headers("application/json"), .body = json_string(text)};
}

std::string command_from_path(std::string_view encoded) {
    return percent_decode(encoded).value_or(std::string(encoded));
}

BridgeDecision check_bridge_request(const BridgeRequest& request, const BridgeGuard& guard) {
    // A preflight carries no key and runs nothing.
    if (request.method == "OPTIONS") return preflight_reply();

    const std::string& command = request.command;
    // The key check comes first, so a caller without the key learns nothing, not even whether its
    // origin or method was wrong.
    if (!request.invoke_key || !invoke_keys_equal(guard.invoke_key, *request.invoke_key)) {
        std::cerr << "bridge: dropped a call to " << json_string(command)
                  << " that did not carry this launch's invoke key\n";
        return BridgeDrop{};
    }
    if (!request.origin || std::find(guard.allowed_origins.begin(), guard.allowed_origins.end(), *request.origin) ==
                               guard.allowed_origins.end())
        return bridge_failure(403, "Command " + command + " refused: the call does not come from the application");
    if (request.method != "POST") return bridge_failure(405, "Command " + command + " must be sent with POST");
    if (request.body_too_large)
        return bridge_failure(413, "Command " + command + " was sent a body larger than " +
                                       std::to_string(MAX_BRIDGE_BODY / (1024 * 1024)) + " MiB");

    BridgeCall call{.command = command, .plugin = std::nullopt, .plugin_command = {}, .args = nlohmann::json()};
    if (has_media_type(request.content_type, "application/octet-stream")) {
        call.args = request.body;
    } else {
        // Raw bytes skip this step; here, parsing without exceptions yields a discarded value on
        // bad JSON, which becomes a 400.
        auto parsed = nlohmann::json::parse(request.body, nullptr, false);
        if (parsed.is_discarded())
            return bridge_failure(400, "Command " + command + " was sent a body that is not JSON");
        call.args = std::move(parsed);
    }

    constexpr std::string_view plugin_prefix = "plugin:";
    if (command.starts_with(plugin_prefix)) {
        // "plugin:fs|read" gives plugin "fs" and command "read"; without a bar, both are empty and
        // reach is_granted that way.
        const auto bar = command.find('|');
        const std::string plugin =
            bar == std::string::npos ? std::string() : command.substr(plugin_prefix.size(), bar - plugin_prefix.size());
        const std::string plugin_command = bar == std::string::npos ? std::string() : command.substr(bar + 1);
        if (!is_granted(guard.permissions, plugin, plugin_command))
            return bridge_failure(400, "Command " + command + " not allowed by ACL");
        call.plugin = plugin;
        call.plugin_command = plugin_command;
    }
    return call;
}

CommandAnswer answer_application_call(const BridgeCall& call, AppHandle& app, const CommandHandlerFn& handler) {
    // The handler returns nothing for a command it does not know.
    if (auto answer = handler(app, call.command, call.args)) return *std::move(answer);
    return not_found_answer(call.command);
}

}  // namespace luia
