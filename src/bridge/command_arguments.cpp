/*
 * Finds one key in a call's arguments and builds the error text around it. A bytes body and a
 * missing key each fail with a sentence naming the command and the key. read_argument in the
 * header wraps that failure, or the reader's own failure, in invalid_args_text.
 */
#include "bridge/command_arguments.h"

#include "model/json_reader.h"

namespace luia {
namespace {

Outcome<std::string> read_text(const nlohmann::json& value) {
    std::string text;
    // Any failure of read_json_value is passed on unchanged, and text is returned only when the
    // read succeeds.
    if (auto status = read_json_value(value, text); !status) return fail(std::move(status.error()));
    return text;
}

}  // namespace

ArgumentSpec<std::string> text_argument(std::string_view key) { return {key, read_text}; }

Outcome<const nlohmann::json*> find_argument_value(std::string_view command, const CommandArguments& args,
                                                   std::string_view key) {
    const auto* object = std::get_if<nlohmann::json>(&args);
    if (object == nullptr)
        return fail("command " + std::string(command) + " expected a value for key " + std::string(key) +
                    " but the IPC call used a bytes payload");
    // Arguments that are not an object hold no keys.
    if (object->is_object()) {
        // The pointer refers into the caller's args, so it stays valid only while those arguments
        // live.
        if (const auto found = object->find(key); found != object->end()) return &*found;
    }
    return fail("command " + std::string(command) + " missing required key " + std::string(key));
}

std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
    std::string text = "invalid args `";
    text += key;
    text += "` for command `";
    text += command;
    text += "`: ";
    text += reason;
    return text;
}

}  // namespace luia
