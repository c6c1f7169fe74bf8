#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/bridge_protocol.h"
#include "shell/shell_state.h"

namespace luia {

// The body of one bridge call, as the scheme or the message channel read it.
struct RequestBody {
    std::string bytes;
    bool too_large = false;
};

// A body past the bridge's limit: refused, and not read any further.
RequestBody refused_body();

// Runs one bridge request: plugin calls at once on the main thread,
// application commands on the command thread, answered back on the main thread.
// What reading the body left in the heap is handed back once the call has
// been answered. answer receives the reply, or null for a call that gets none.
void dispatch_bridge_request(ShellState& shell, const BridgeRequest& request,
                             std::function<void(const BridgeReply*)> answer);

}  // namespace luia
