/*
 * Builds the scripts the window injects into pages. The bridge script is the bridge source called
 * with a JSON configuration object. The link and file-input scripts are returned as they are.
 * Events reach the page as a call to the bridge's dispatch function.
 */
#include "platform/page_bridge_script.h"

#include <nlohmann/json.hpp>

#include "model/json_writer.h"
#include "page_scripts.h"
#include "platform/bridge_protocol.h"

namespace luia {

std::string page_bridge_script(const PageBridgeOptions& options) {
    // Absent optional channels go to the page as JSON null.
    nlohmann::json config = {
        {"key", options.invoke_key},
        {"keyHeader", std::string(INVOKE_KEY_HEADER)},
        {"invokeUrl", options.invoke_url},
        {"fileUrl", options.file_url},
        {"messageHandler", options.message_handler ? nlohmann::json(*options.message_handler) : nlohmann::json()},
        {"pageOrigin", options.page_origin},
        {"eventStreamUrl", options.event_stream_url ? nlohmann::json(*options.event_stream_url) : nlohmann::json()},
    };
    // The script is a function declaration; in parentheses it is called at once and names nothing in the page.
    return "(" + std::string(BRIDGE_SOURCE) + ")(" + config.dump() + ");\n";
}

std::string link_click_script() { return std::string(LINK_CLICK_SOURCE); }

std::string file_input_script() { return std::string(FILE_INPUT_SOURCE); }

std::string event_dispatch_script(std::string_view event, std::string_view payload_json) {
    // The payload is passed as a string literal holding its JSON text, not as an object literal,
    // so the dispatcher receives text to parse.
    return "window.__LUIA_BRIDGE__.__dispatch(" + json_string(event) + ", " + json_string(payload_json) + ");";
}

}  // namespace luia
