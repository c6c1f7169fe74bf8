#include "shell/bridge_dispatch.h"

#include <utility>
#include <variant>

#include "shell/glib_handles.h"

namespace luia {
namespace {

// The web view frees its own copies of a request once the request is
// finished, after the call's arguments are gone; what both leave in the heap
// (of every thread) goes back on the next idle turn.
void release_body_memory_when_idle(std::size_t body_size) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer size) -> gboolean {
            release_body_memory(GPOINTER_TO_SIZE(size));
            return G_SOURCE_REMOVE;
        },
        GSIZE_TO_POINTER(body_size), nullptr);
}

}  // namespace

RequestBody refused_body() { return {{}, true}; }

void dispatch_bridge_request(ShellState& shell, const BridgeRequest& request,
                             std::function<void(const BridgeReply*)> answer) {
    const std::size_t body_size = request.body_too_large ? MAX_BRIDGE_BODY + 1 : request.body.size();
    const auto answer_and_release = [body_size](const auto& answer, const BridgeReply* reply) {
        answer(reply);
        release_body_memory_when_idle(body_size);
    };
    auto decision = check_bridge_request(request, shell.guard);
    if (!std::holds_alternative<BridgeCall>(decision))
        return answer_and_release(answer, std::get_if<BridgeReply>(&decision));
    auto call = std::get<BridgeCall>(std::move(decision));
    if (call.plugin) {
        const auto reply = bridge_reply(answer_plugin_call(call, shell.plugins));
        call.args = {};
        return answer_and_release(answer, &reply);
    }
    shell.commands.post([&shell, answer_and_release, call = std::move(call), answer = std::move(answer)]() mutable {
        auto reply = bridge_reply(answer_application_call(call, *shell.app, shell.command_handler));
        call.args = {};
        run_on_main_loop(
            [answer, answer_and_release, reply = std::move(reply)] { answer_and_release(answer, &reply); });
    });
}

}  // namespace luia
