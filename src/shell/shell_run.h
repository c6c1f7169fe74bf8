#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "config/app_context.h"
#include "platform/bridge_protocol.h"

namespace luia {

// The application as start-up configures it before the window exists.
struct ShellBuilder {
    std::string invoke_key;  // drawn when the builder is made; never stored or logged
    bool opener_link_clicks = false;
    CommandHandlerFn command_handler;
    // Called once the page has loaded; only tests and benchmarks set it.
    std::function<void(WebKitWebView*)> on_page_loaded;
};

// Draws this launch's invoke key.
ShellBuilder make_shell_builder();

struct ShellFailure {
    enum class Stage { run, setup } stage;
    std::string error;
};

// Opens the window "main" of the context and runs the event loop on this
// thread until the last window closes; commands already sent then finish.
// The failure when the window could not be opened.
std::optional<ShellFailure> run_shell(ShellBuilder builder, AppContext context);

}  // namespace luia
