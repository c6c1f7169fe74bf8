#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/command_handler.h"
#include "config/permissions.h"
#include "model/app_handle.h"

namespace luia {

// The bridge's wire form, shared by the window's scheme and the test host:
// POST {bridge}/{percent-encoded command}, the arguments as the JSON body
// (or raw bytes as application/octet-stream), the invoke key in this header.
inline constexpr std::string_view INVOKE_KEY_HEADER = "X-Luia-Invoke-Key";

// The largest request body that the bridge takes. What the page sends is
// small (a project's settings, its largest ordinary call, are under 2 KB);
// the one list that grows, the legacy projects, comes from the page's local
// storage, whose quota (5 MiB in WebKit, 10 MiB in Chromium) it cannot pass.
inline constexpr std::size_t MAX_BRIDGE_BODY = 16 * 1024 * 1024;

struct HttpHeader {
    std::string name;
    std::string value;
};

struct BridgeRequest {
    std::string method;
    std::string command;  // as the page named it (see command_from_path)
    std::optional<std::string> origin;
    std::optional<std::string> invoke_key;
    std::string content_type;
    std::string body;
    bool body_too_large = false;  // past MAX_BRIDGE_BODY: not kept, body is empty
};

// 200 with the result's JSON, 400 with the error text as a JSON string; CORS
// and Content-Type headers on every answer, refusals included.
struct BridgeReply {
    int status = 200;
    std::vector<HttpHeader> headers;
    std::string body;
};

struct BridgeGuard {
    std::string invoke_key;
    std::vector<std::string> allowed_origins;
    PermissionSet permissions;
};

// A call that passed every check. Plugin calls have plugin set.
struct BridgeCall {
    std::string command;
    std::optional<std::string> plugin;
    std::string plugin_command;
    CommandArguments args;
};

// A call without this launch's key: it gets no answer at all.
struct BridgeDrop {};

using BridgeDecision = std::variant<BridgeDrop, BridgeReply, BridgeCall>;

// The command named by a request path after the bridge's base: percent-decoded,
// or as it stands when it is not validly encoded (it then matches no command).
std::string command_from_path(std::string_view encoded);

// Everything the bridge checks before a call runs: the invoke key, the
// origin, the method, the body (its size, then its JSON), and the permission
// set for plugin commands.
BridgeDecision check_bridge_request(const BridgeRequest& request, const BridgeGuard& guard);

// A large body parses into many small blocks, and a refused one leaves the
// copies that were made to read it, which the allocator keeps once they are
// freed: after a call whose body was large has ended (its arguments gone),
// they are handed back to the system.
void release_body_memory(std::size_t body_size);

BridgeReply bridge_reply(const CommandAnswer& answer);
BridgeReply bridge_failure(int status, std::string_view text);

// The answer of an application command, "Command {command} not found" when
// the handler does not know it.
using CommandHandlerFn =
    std::function<std::optional<CommandAnswer>(AppHandle&, std::string_view, const CommandArguments&)>;
CommandAnswer answer_application_call(const BridgeCall& call, AppHandle& app, const CommandHandlerFn& handler);

}  // namespace luia
