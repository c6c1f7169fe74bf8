/*
 * Tests command_handler and the command table through the CommandCalls fixture. A name is matched
 * only whole and exactly, and every command of the application has an entry under its own name.
 * Arguments are read in the table's order, and the first unreadable one fails the call before its
 * body runs, with a reason that names the key and the command. A body's result is answered as
 * JSON, and its error as a JSON string with the text unchanged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "bridge/command_table.h"
#include "support/command_calls.h"

namespace luia {
namespace {

using nlohmann::json;

class CommandHandlerTest : public testing::CommandCalls {
  protected:
    // Builds the create_account arguments: a payload record of name, email and password in which
    // only the email varies between tests.
    json create_payload(std::string email) {
        return {{"payload", {{"name", "Ana"}, {"email", std::move(email)}, {"password", "senha123"}}}};
    }
};

TEST_F(CommandHandlerTest, MatchesOnlyTheWholeName) {
    // Near misses in case, in spacing, with a letter missing or added, and the empty name all find
    // no handler; only the exact name does.
    for (const char* name :
         {"list_account", "List_accounts", "LIST_ACCOUNTS", " list_accounts", "list_accounts ", "list_accountsx", ""})
        EXPECT_FALSE(command_handler(app, name, json::object()).has_value()) << name;
    EXPECT_TRUE(command_handler(app, "list_accounts", json::object()).has_value());
}

// Each name is looked up, and the entry found must carry that same name, so a lookup cannot land
// on a neighbouring entry.
TEST(CommandTable, HoldsEveryCommandOfTheApplication) {
    for (const char* name :
         {"list_accounts", "login_account", "create_account", "list_projects", "create_project", "delete_project",
          "claim_unassigned_projects", "migrate_legacy_projects", "update_project_workflow",
          "update_project_manual_settings", "unlink_project_folder", "get_project_photos", "query_project_photos",
          "import_photo_files", "import_photo_folder", "reimport_photo_folder", "update_photo_selection",
          "export_project_photos", "list_export_history"}) {
        const CommandEntry* entry = find_command(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->name, name);
    }
}

TEST_F(CommandHandlerTest, ListAccountsReadsNoArgument) {
    // list_accounts reads no key, so an empty object, unrelated keys and even a bytes payload all
    // reach the body. While no account exists, the body answers an empty array.
    for (const CommandArguments& args :
         {CommandArguments(json::object()), CommandArguments(json{{"payload", nullptr}, {"accountId", 5}}),
          CommandArguments(std::string("bytes"))}) {
        const CommandAnswer answer = call("list_accounts", args);
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.json, "[]");
    }
}

TEST_F(CommandHandlerTest, AnswersTheBodysResultAsJson) {
    // The email is sent padded and in capitals and comes back trimmed and lower-cased; the
    // answer's JSON begins with the id key.
    const CommandAnswer created = call("create_account", create_payload(" Ana@Example.com "));
    ASSERT_TRUE(created.ok) << created.json;
    const json account = json::parse(created.json);
    EXPECT_EQ(account["email"], "ana@example.com");
    EXPECT_TRUE(created.json.starts_with(R"({"id":")")) << created.json;

    const CommandAnswer listed = call("list_accounts", json::object());
    ASSERT_TRUE(listed.ok);
    // The created account is the only one listed, equal field for field to the create answer.
    EXPECT_EQ(json::parse(listed.json), json::array({account}));
}

TEST_F(CommandHandlerTest, PassesTheBodysErrorTextUnchanged) {
    // A wrong password makes the login body fail, and its text is answered as a JSON string with
    // no prefix added.
    ASSERT_TRUE(call("create_account", create_payload("ana@example.com")).ok);
    const CommandAnswer wrong =
        call("login_account", json{{"payload", {{"email", "ana@example.com"}, {"password", "outra"}}}});
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.json, R"("Email ou senha incorretos.")");
}

TEST_F(CommandHandlerTest, UnreadableArgumentsFailBeforeTheBodyRuns) {
    // Each case breaks the payload in another way: missing key, bytes payload, null, a record
    // missing a field, and an array of the wrong length. Each gives its own reason after the key
    // and command prefix.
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
    // No case created an account, so the list is still empty: the body never ran for any of them.
    EXPECT_EQ(call("list_accounts", json::object()).json, "[]");
}

TEST_F(CommandHandlerTest, ReadsArgumentsInTableOrder) {
    // Each command stops at the first failing key in table order. delete_project reports projectId
    // before accountId. migrate_legacy_projects checks the type and elements of projects before it
    // reports a missing accountId. Floating point values, even 3.0, are refused where an integer
    // is expected, and a string "true" is refused where a boolean is expected.
    const struct {
        const char* command;
        const char* args;
        const char* answer;
    } cases[] = {
        {"delete_project", "{}",
         R"("invalid args `projectId` for command `delete_project`: command delete_project missing required key projectId")"},
        {"delete_project", R"({"projectId":"p"})",
         R"("invalid args `accountId` for command `delete_project`: command delete_project missing required key accountId")"},
        {"list_export_history", "{}",
         R"("invalid args `projectId` for command `list_export_history`: )"
         R"(command list_export_history missing required key projectId")"},
        {"migrate_legacy_projects", "{}",
         R"("invalid args `projects` for command `migrate_legacy_projects`: )"
         R"(command migrate_legacy_projects missing required key projects")"},
        {"migrate_legacy_projects", R"({"projects":{},"accountId":"a"})",
         R"("invalid args `projects` for command `migrate_legacy_projects`: )"
         R"(invalid type: map, expected a sequence")"},
        {"migrate_legacy_projects", R"({"projects":[{"name":"n","client":"c","shootDate":"d","photoCount":12.5}]})",
         R"("invalid args `projects` for command `migrate_legacy_projects`: )"
         R"(invalid type: floating point `12.5`, expected i64")"},
        {"migrate_legacy_projects", R"({"projects":[]})",
         R"("invalid args `accountId` for command `migrate_legacy_projects`: )"
         R"(command migrate_legacy_projects missing required key accountId")"},
        {"export_project_photos", R"({"payload":{"projectId":"p","onlySelected":"true","outputMode":"new"}})",
         R"("invalid args `payload` for command `export_project_photos`: )"
         R"(invalid type: string \"true\", expected a boolean")"},
        {"query_project_photos", R"({"projectId":"p","searchTerm":null,"extensionFilter":1})",
         R"("invalid args `searchTerm` for command `query_project_photos`: invalid type: null, expected a string")"},
        {"query_project_photos", R"({"projectId":5})",
         R"("invalid args `projectId` for command `query_project_photos`: invalid type: integer `5`, expected a string")"},
        {"update_photo_selection",
         R"({"payload":{"projectId":"p","path":"/a.jpg","selectionStatus":"selected","rating":3.0}})",
         R"("invalid args `payload` for command `update_photo_selection`: )"
         R"(invalid type: floating point `3.0`, expected i64")"},
        {"update_project_manual_settings", R"({"payload":{"projectId":"p","settings":{"hsl":null}}})",
         R"("invalid args `payload` for command `update_project_manual_settings`: )"
         R"(invalid type: null, expected struct HslSettings")"},
    };
    for (const auto& c : cases) {
        // Each case's arguments are parsed from JSON text, so they reach the handler as a JSON
        // value and not as bytes.
        const CommandAnswer answer = call(c.command, json::parse(c.args));
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.json, c.answer);
    }
}

// Empty strings are valid texts: all four arguments are read and the body runs, answering its own
// not-found error for the empty project id.
TEST_F(CommandHandlerTest, EmptyTextsReachTheBody) {
    const CommandAnswer answer =
        call("query_project_photos",
             json{{"projectId", ""}, {"searchTerm", ""}, {"extensionFilter", ""}, {"statusFilter", ""}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.json, R"("Projeto nao encontrado.")");
}

TEST_F(CommandHandlerTest, CommandsThePageNeverCallsStillAnswer) {
    // Runs a chain of commands that the page does not call: it creates an account, then a project
    // under it, then lists and reads them back.
    const CommandAnswer account = call("create_account", create_payload("ana@example.com"));
    ASSERT_TRUE(account.ok) << account.json;
    // The account id is taken from the create answer's JSON and passed on to the project commands.
    const std::string account_id = json::parse(account.json)["id"];
    const CommandAnswer project = call(
        "create_project",
        json{{"payload", {{"accountId", account_id}, {"name", "Casamento"}, {"client", "Ana"}, {"shootDate", ""}}}});
    ASSERT_TRUE(project.ok) << project.json;

    const CommandAnswer projects = call("list_projects", json{{"accountId", account_id}});
    ASSERT_TRUE(projects.ok) << projects.json;
    // The listing holds exactly the project created, written the same way as in the create answer.
    EXPECT_EQ(projects.json, "[" + project.json + "]");

    const CommandAnswer photos = call("get_project_photos", json{{"projectId", json::parse(project.json)["id"]}});
    ASSERT_TRUE(photos.ok) << photos.json;
    // A new project has no folder, zero photos, no extension counts and an empty photo list.
    EXPECT_TRUE(photos.json.starts_with(R"({"folderPath":"","total":0,)")) << photos.json;
    EXPECT_TRUE(photos.json.ends_with(R"("extensionCounts":[],"photos":[]})")) << photos.json;
}

}  // namespace
}  // namespace luia
