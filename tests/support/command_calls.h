#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "support/test_app.h"

namespace luia::testing {

// The application's commands called as the page calls them: a name and its
// arguments, answered with JSON text, on a fresh TestApp.
class CommandCalls : public ::testing::Test {
  protected:
    // The answer of a command that must exist.
    CommandAnswer call(std::string_view name, const CommandArguments& args) {
        return answer(name, args).value_or(CommandAnswer{});
    }
    CommandAnswer call(std::string_view name, nlohmann::json args) {
        return call(name, CommandArguments(std::move(args)));
    }

    // The answer of a call that must succeed, parsed.
    nlohmann::json ok(std::string_view name, nlohmann::json args) {
        auto found = answer(name, CommandArguments(std::move(args)));
        if (!found) return nullptr;
        EXPECT_TRUE(found->ok) << name << ": " << found->json;
        return nlohmann::json::parse(found->json);
    }

    // The error text of a call that must fail.
    std::string error(std::string_view name, nlohmann::json args) {
        auto found = answer(name, CommandArguments(std::move(args)));
        if (!found) return "";
        EXPECT_FALSE(found->ok) << name << ": " << found->json;
        return nlohmann::json::parse(found->json).get<std::string>();
    }

    TestApp app;

  private:
    std::optional<CommandAnswer> answer(std::string_view name, const CommandArguments& args) {
        auto found = command_handler(app, name, args);
        EXPECT_TRUE(found.has_value()) << name;
        return found;
    }
};

}  // namespace luia::testing
