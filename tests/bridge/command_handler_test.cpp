#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "support/test_app.h"

namespace luia {
namespace {

using nlohmann::json;

class CommandHandlerTest : public ::testing::Test {
protected:
    CommandAnswer call(std::string_view command, const CommandArguments& args) {
        auto answer = command_handler(app, command, args);
        EXPECT_TRUE(answer.has_value()) << command;
        return answer.value_or(CommandAnswer{});
    }
    json create_payload(std::string email) {
        return {{"payload", {{"name", "Ana"}, {"email", std::move(email)}, {"password", "senha123"}}}};
    }
    testing::TestApp app;
};

TEST_F(CommandHandlerTest, MatchesOnlyTheWholeName) {
    for (const char* name : {"list_account", "List_accounts", "LIST_ACCOUNTS", " list_accounts", "list_accounts ",
                             "list_accountsx", ""})
        EXPECT_FALSE(command_handler(app, name, json::object()).has_value()) << name;
    EXPECT_TRUE(command_handler(app, "list_accounts", json::object()).has_value());
}

TEST_F(CommandHandlerTest, ListAccountsReadsNoArgument) {
    for (const CommandArguments& args :
         {CommandArguments(json::object()), CommandArguments(json{{"payload", nullptr}, {"accountId", 5}}),
          CommandArguments(std::string("bytes"))}) {
        const CommandAnswer answer = call("list_accounts", args);
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.json, "[]");
    }
}

TEST_F(CommandHandlerTest, AnswersTheBodysResultAsJson) {
    const CommandAnswer created = call("create_account", create_payload(" Ana@Example.com "));
    ASSERT_TRUE(created.ok) << created.json;
    const json account = json::parse(created.json);
    EXPECT_EQ(account["email"], "ana@example.com");
    EXPECT_TRUE(created.json.starts_with(R"({"id":")")) << created.json;

    const CommandAnswer listed = call("list_accounts", json::object());
    ASSERT_TRUE(listed.ok);
    EXPECT_EQ(json::parse(listed.json), json::array({account}));
}

TEST_F(CommandHandlerTest, PassesTheBodysErrorTextUnchanged) {
    ASSERT_TRUE(call("create_account", create_payload("ana@example.com")).ok);
    const CommandAnswer wrong =
        call("login_account", json{{"payload", {{"email", "ana@example.com"}, {"password", "outra"}}}});
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.json, R"("Email ou senha incorretos.")");
}

TEST_F(CommandHandlerTest, UnreadableArgumentsFailBeforeTheBodyRuns) {
    const struct {
        CommandArguments args;
        const char* answer;
    } cases[] = {
        {json::object(),
         R"("invalid args `payload` for command `create_account`: command create_account missing required key payload")"},
        {std::string("{}"),
         R"("invalid args `payload` for command `create_account`: command create_account expected a value for key )"
         R"(payload but the IPC call used a bytes payload")"},
        {json{{"payload", nullptr}},
         R"("invalid args `payload` for command `create_account`: invalid type: null, expected struct CreateAccountPayload")"},
        {json{{"payload", {{"name", "Ana"}, {"email", "ana@example.com"}}}},
         R"("invalid args `payload` for command `create_account`: missing field `password`")"},
        {json{{"payload", json::array({"Ana", "ana@example.com"})}},
         R"("invalid args `payload` for command `create_account`: invalid length 2, expected struct )"
         R"(CreateAccountPayload with 3 elements")"},
    };
    for (const auto& c : cases) {
        const CommandAnswer answer = call("create_account", c.args);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, c.answer);
    }
    EXPECT_EQ(call("list_accounts", json::object()).json, "[]");
}

}  // namespace
}  // namespace luia
