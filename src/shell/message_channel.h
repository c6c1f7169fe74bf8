#pragma once

#include <webkit2/webkit2.h>

#include "shell/shell_state.h"

namespace luia {

inline constexpr const char* MESSAGE_CHANNEL = "luia";

// The fallback channel: the same bridge calls as script messages with a reply.
void register_message_channel(WebKitUserContentManager* manager, ShellState& shell);

}  // namespace luia
