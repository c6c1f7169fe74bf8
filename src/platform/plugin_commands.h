#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "model/outcome.h"
#include "platform/bridge_protocol.h"

namespace luia {

// What the shell's plugins reach outside the bridge.
struct PluginServices {
    std::function<Status(const std::string& url)> open_url;
    std::function<Status(const std::filesystem::path& path)> open_path;
    std::int64_t next_listener_id = 1;
};

// The event plugin's listen and unlisten (delivery itself goes to every page
// listener, so the shell keeps no table) and the opener's open_url and
// open_path within their scopes; "Command {command} not found" for others.
CommandAnswer answer_plugin_call(const BridgeCall& call, PluginServices& services);

}  // namespace luia
