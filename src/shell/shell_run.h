#pragma once

#include <string>

#include "config/app_context.h"
#include "shell/bridge_protocol.h"

namespace luia {

// The application as start-up configures it before the window exists.
struct ShellBuilder {
    std::string invoke_key;  // drawn when the builder is made; never stored or logged
    bool opener_link_clicks = false;
    CommandHandlerFn command_handler;
};

// Draws this launch's invoke key.
ShellBuilder make_shell_builder();

struct ShellFailure {
    enum class Stage { run, setup } stage;
    std::string error;
};

// Opens the window "main" of the context and runs the event loop on this
// thread. When the last window closes it lets queued commands finish and ends
// the process with exit code 0; it returns only when it fails before that.
ShellFailure run_shell(ShellBuilder builder, AppContext context);

}  // namespace luia
