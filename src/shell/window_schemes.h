#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell_state.h"

namespace luia {

// The window's own schemes: the embedded assets (app:), the command bridge
// (ipc:) and local files (asset:).
void register_shell_schemes(WebKitWebContext* context, ShellState& shell);

}  // namespace luia
