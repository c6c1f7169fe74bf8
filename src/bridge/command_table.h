#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/command_arguments.h"
#include "bridge/command_handler.h"
#include "model/record_json.h"

namespace luia {

// One command: its name and how to run it with a call's arguments.
struct CommandEntry {
    std::string_view name;
    std::function<CommandAnswer(AppHandle& app, const CommandArguments& args)> run;
};

// The result written as JSON, or the body's error text as a JSON string.
template <class R>
CommandAnswer answer(const Outcome<R>& result) {
    if (!result) return failure_answer(result.error());
    return {true, to_json(*result)};
}

// A command whose body takes the application handle and then the values of
// `specs`, read in that order; the first argument that cannot be read
// answers the failure and the body does not run.
template <class Body, class... T>
CommandEntry command(std::string_view name, Body body, ArgumentSpec<T>... specs) {
    return {name, [name, body, specs = std::tuple(specs...)](AppHandle& app, const CommandArguments& args) {
                std::tuple<std::optional<T>...> values;
                std::string failure;
                const auto read_all = [&]<std::size_t... i>(std::index_sequence<i...>) {
                    [[maybe_unused]] const auto read_one = [&](auto& slot, const auto& spec) {
                        auto value = read_argument(name, args, spec);
                        if (!value) {
                            failure = std::move(value.error());
                            return false;
                        }
                        slot = std::move(*value);
                        return true;
                    };
                    return (read_one(std::get<i>(values), std::get<i>(specs)) && ...);
                };
                if (!read_all(std::index_sequence_for<T...>{})) return failure_answer(failure);
                return [&]<std::size_t... i>(std::index_sequence<i...>) {
                    return answer(body(app, std::move(*std::get<i>(values))...));
                }(std::index_sequence_for<T...>{});
            }};
}

// Every command of the application.
const std::vector<CommandEntry>& command_table();

// The command whose name is exactly `name`, or none.
const CommandEntry* find_command(std::string_view name);

}  // namespace luia
