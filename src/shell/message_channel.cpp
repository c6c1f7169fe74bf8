/*
 * Receives script messages with a reply on the shell's channel and turns each one into a POST
 * bridge request. The request carries the command, the key, a body given as bytes or text, and the
 * view's origin, and goes to the bridge dispatcher. The reply stays referenced until the
 * dispatcher's callback answers with an ok flag and the reply's JSON, or releases it unanswered.
 */
#include "shell/message_channel.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/bridge_dispatch.h"
#include "shell/glib_handles.h"

namespace luia {
namespace {

std::string origin_of(const char* uri) {
    const GUriPtr parsed(uri ? g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr) : nullptr);
    if (!parsed) return {};
    const char* host = g_uri_get_host(parsed.get());
    std::string origin = std::string(g_uri_get_scheme(parsed.get())) + "://" + (host ? host : "");
    if (g_uri_get_port(parsed.get()) != -1) origin += ":" + std::to_string(g_uri_get_port(parsed.get()));
    return origin;
}

// Returns nullopt whenever the property's value is not a string, so a numeric "key" counts as no
// key.
std::optional<std::string> string_property(JSCValue* object, const char* name) {
    GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) return std::nullopt;
    GCharPtr text(jsc_value_to_string(value.get()));
    return std::string(text.get());
}

// The "length" of a JavaScript array or text, infinite when it has none.
double array_or_text_length(JSCValue* value) {
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    // A missing or non-numeric length gives HUGE_VAL, which fails the callers' "<= limit" checks,
    // so such values are refused.
    return length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : HUGE_VAL;
}

// The body of a message: its "bytes" (an array of numbers) when it has them,
// else its "body" text. An array past the bridge's limit is not read at all.
RequestBody message_body(JSCValue* message, bool& has_bytes) {
    GObjectPtr<JSCValue> bytes(jsc_value_object_get_property(message, "bytes"));
    has_bytes = bytes && jsc_value_is_array(bytes.get());
    if (!has_bytes) {
        GObjectPtr<JSCValue> text(jsc_value_object_get_property(message, "body"));
        if (!text || !jsc_value_is_string(text.get())) return {};
        // A text longer than the limit in characters is longer in UTF-8 too: it is refused uncopied.
        if (!(array_or_text_length(text.get()) <= static_cast<double>(MAX_BRIDGE_BODY))) return refused_body();
        GCharPtr utf8(jsc_value_to_string(text.get()));
        std::string body(utf8.get());
        if (body.size() > MAX_BRIDGE_BODY) return refused_body();
        return {std::move(body), false};
    }
    const double length = array_or_text_length(bytes.get());
    // The negated comparison also refuses a NaN length. The array is measured before it is
    // serialized to JSON.
    if (!(length <= static_cast<double>(MAX_BRIDGE_BODY))) return refused_body();
    GCharPtr json(jsc_value_to_json(bytes.get(), 0));
    // Parses without exceptions: malformed JSON yields a discarded value that is not an array, so
    // the body stays empty.
    const auto numbers = nlohmann::json::parse(json.get(), nullptr, false);
    RequestBody body;
    if (!numbers.is_array()) return body;
    for (const auto& number : numbers)
        body.bytes.push_back(static_cast<char>(number.is_number_integer() ? number.get<int>() : 0));
    return body;
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                           gpointer data) {
    auto& shell = *static_cast<ShellState*>(data);
    // Returning FALSE means this handler does not take a non-object message.
    if (!jsc_value_is_object(message)) return FALSE;
    bool has_bytes = false;
    RequestBody body = message_body(message, has_bytes);
    const BridgeRequest request{
        .method = "POST",
        .command = string_property(message, "command").value_or(""),
        // The channel belongs to the window's own page; its origin is the view's.
        .origin = origin_of(shell.view ? webkit_web_view_get_uri(shell.view) : nullptr),
        .invoke_key = string_property(message, "key"),
        .content_type = has_bytes ? "application/octet-stream" : "application/json",
        .body = std::move(body.bytes),
        .body_too_large = body.too_large,
    };
    // The reply and the message's JS context are referenced because the dispatcher may answer
    // later. The shared_ptr keeps the context until the last copy of the callback goes.
    webkit_script_message_reply_ref(reply);
    auto context = std::make_shared<GObjectPtr<JSCContext>>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))));
    dispatch_bridge_request(shell, request, [reply, context](const BridgeReply* answer) {
        if (answer) {
            // ok is true only for status 200, and the bridge's body goes under "json".
            const std::string json = nlohmann::json{{"ok", answer->status == 200}, {"json", answer->body}}.dump();
            GObjectPtr<JSCValue> value(jsc_value_new_from_json(context->get(), json.c_str()));
            webkit_script_message_reply_return_value(reply, value.get());
        }
        // Unreferenced even when no answer arrives, so a dropped request still releases the reply.
        webkit_script_message_reply_unref(reply);
    });
    return TRUE;
}

}  // namespace

// Registering with reply makes the channel available to page scripts. The detail in the signal
// name limits delivery to this channel's messages.
void register_message_channel(WebKitUserContentManager* manager, ShellState& shell) {
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, MESSAGE_CHANNEL, nullptr);
    g_signal_connect(manager, (std::string("script-message-with-reply-received::") + MESSAGE_CHANNEL).c_str(),
                     G_CALLBACK(on_script_message), &shell);
}

}  // namespace luia
