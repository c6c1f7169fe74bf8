#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace luia {

// How the page-side bridge reaches the native side; the window and the
// browser test host differ only in these.
struct PageBridgeOptions {
    std::string invoke_key;
    std::string invoke_url;                       // prefix of a command's URL
    std::string file_url;                         // prefix of a local file's URL
    std::optional<std::string> message_handler;   // the fallback channel, when there is one
    std::optional<std::string> event_stream_url;  // events as Server-Sent Events, else pushed by script
    std::string page_origin;                      // the bridge exists only in the application's own pages
};

// The script that runs before the page's own: window.__LUIA_BRIDGE__ with
// invoke, convertFileSrc and listen, and the buffer of early events.
std::string page_bridge_script(const PageBridgeOptions& options);

// Opens http, https, mailto and tel links meant for a new window with the
// desktop's default handler.
std::string link_click_script();

// Remembers the file input the user last opened, for the window's file dialog.
std::string file_input_script();

// The script expression that gives the page's last opened file input as JSON
// text ({"title", "accept"}, or null) and forgets it.
inline constexpr std::string_view TAKE_FILE_INPUT = "window.__LUIA_FILE_INPUT__?.take() ?? 'null'";

// The script expression that hands one event to the page; payload_json is JSON text.
std::string event_dispatch_script(std::string_view event, std::string_view payload_json);

}  // namespace luia
