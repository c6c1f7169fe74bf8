#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "model/outcome.h"

namespace luia {

// One argument of a command: its key and the reader of its value.
template <class T>
struct ArgumentSpec {
    std::string_view key;
    Outcome<T> (*read)(const nlohmann::json& value);
};

template <class T>
ArgumentSpec<T> argument(std::string_view key, Outcome<T> (*read)(const nlohmann::json&)) {
    return {key, read};
}

// A text argument, taken exactly as sent.
ArgumentSpec<std::string> text_argument(std::string_view key);

// The value under `key`, or the reason it is not there: the key is missing,
// or the arguments came as a bytes body.
Outcome<const nlohmann::json*> find_argument_value(std::string_view command, const CommandArguments& args,
                                                   std::string_view key);

// "invalid args `{key}` for command `{command}`: {reason}"
std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason);

// Looks the argument up and reads it; the error is the whole answer text.
template <class T>
Outcome<T> read_argument(std::string_view command, const CommandArguments& args, const ArgumentSpec<T>& spec) {
    auto value = find_argument_value(command, args, spec.key);
    if (!value) return fail(invalid_args_text(spec.key, command, value.error()));
    auto read = spec.read(**value);
    if (!read) return fail(invalid_args_text(spec.key, command, read.error()));
    return read;
}

}  // namespace luia
