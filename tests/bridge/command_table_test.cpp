/*
 * Tests the argument readers and command entries on their own. read_argument's reasons name the
 * key and the command for a missing, mis-cased, bytes or wrong-typed value. Texts pass through
 * unchanged. A command entry built from a recording body reads its arguments in order, stops at
 * the first failure without calling the body, and writes the body's result or error as JSON. The
 * answer helpers turn error texts into escaped JSON strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "bridge/command_table.h"
#include "model/json_reader.h"
#include "model/payload_fields.h"
#include "support/test_app.h"

namespace luia {
namespace {

using nlohmann::json;

// Key lookup is case-sensitive, so "projectid" counts as missing, and an array has no keys at all;
// null, integer and object values each get their own type word.
TEST(ReadArgument, ReasonsNameTheKeyAndTheCommand) {
    const struct {
        CommandArguments args;
        const char* error;
    } cases[] = {
        {json::object(),
         "invalid args `projectId` for command `list_export_history`: "
         "command list_export_history missing required key projectId"},
        {json{{"projectid", "p1"}},
         "invalid args `projectId` for command `list_export_history`: "
         "command list_export_history missing required key projectId"},
        {json::array({"p1"}),
         "invalid args `projectId` for command `list_export_history`: "
         "command list_export_history missing required key projectId"},
        {std::string("raw bytes"),
         "invalid args `projectId` for command `list_export_history`: "
         "command list_export_history expected a value for key projectId but the IPC call used a bytes payload"},
        {json{{"projectId", nullptr}},
         "invalid args `projectId` for command `list_export_history`: invalid type: null, expected a string"},
        {json{{"projectId", 5}},
         "invalid args `projectId` for command `list_export_history`: invalid type: integer `5`, expected a string"},
        {json{{"projectId", json::object()}},
         "invalid args `projectId` for command `list_export_history`: invalid type: map, expected a string"},
    };
    for (const auto& c : cases) {
        const auto text = read_argument("list_export_history", c.args, text_argument("projectId"));
        ASSERT_FALSE(text.has_value());
        EXPECT_EQ(text.error(), c.error);
    }
}

TEST(ReadArgument, TextsPassExactlyAsSent) {
    // No trimming or normalising: the empty text, a padded text and a non-ASCII text come back
    // byte for byte.
    for (const char* sent : {"", "  p1 ", "Projeto \xC3\xA9"}) {
        const auto text =
            read_argument("query_project_photos", json{{"searchTerm", sent}}, text_argument("searchTerm"));
        EXPECT_EQ(text, sent);
    }
}

TEST(ReadArgument, RecordReasonsFollowTheArgumentText) {
    const auto payload = read_argument("create_project", json{{"payload", nullptr}},
                                       argument("payload", read_json_record<CreateProjectPayload>));
    ASSERT_FALSE(payload.has_value());
    EXPECT_EQ(payload.error(),
              "invalid args `payload` for command `create_project`: "
              "invalid type: null, expected struct CreateProjectPayload");
}

// A body that records what it was given.
struct Calls {
    int count = 0;
    std::string first;
    std::string second;
};
// Shared by every CommandEntryTest case and reset in SetUp, so each test sees only its own calls.
Calls calls;

// The body's parameters receive the read arguments in the order the entry lists its readers. The
// body fails only when the first argument is "fail", to test the error path.
Outcome<std::vector<ExtensionCount>> two_texts(AppHandle&, std::string first, std::string second) {
    ++calls.count;
    calls.first = std::move(first);
    calls.second = std::move(second);
    if (calls.first == "fail") return fail("Projeto nao encontrado.");
    return std::vector<ExtensionCount>{};
}

class CommandEntryTest : public ::testing::Test {
  protected:
    void SetUp() override { calls = {}; }
    CommandAnswer run(const CommandArguments& args) {
        // Named delete_project only so the reasons carry a command name; the readers for projectId
        // and then accountId decide the order in which arguments are read.
        const CommandEntry entry =
            command("delete_project", two_texts, text_argument("projectId"), text_argument("accountId"));
        return entry.run(app, args);
    }
    testing::TestApp app;
};

TEST_F(CommandEntryTest, ReadsArgumentsInOrderAndStopsAtTheFirstFailure) {
    const CommandAnswer neither = run(json::object());
    EXPECT_FALSE(neither.ok);
    EXPECT_EQ(neither.json, R"("invalid args `projectId` for command `delete_project`: )"
                            R"(command delete_project missing required key projectId")");

    // The first key reads fine, so the reason names the second key and the boolean type it was
    // given.
    const CommandAnswer second_wrong = run(json{{"projectId", "p1"}, {"accountId", false}});
    EXPECT_FALSE(second_wrong.ok);
    EXPECT_EQ(second_wrong.json, R"("invalid args `accountId` for command `delete_project`: )"
                                 R"(invalid type: boolean `false`, expected a string")");
    // Neither failed call reached the body.
    EXPECT_EQ(calls.count, 0);
}

TEST_F(CommandEntryTest, CallsTheBodyAndWritesItsResultOrError) {
    // Key order in the JSON does not matter and an extra key is ignored; the body's empty vector
    // is written as "[]".
    const CommandAnswer listed = run(json{{"accountId", "a1"}, {"projectId", "p1"}, {"extra", nullptr}});
    EXPECT_TRUE(listed.ok);
    EXPECT_EQ(listed.json, "[]");
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.first, "p1");
    EXPECT_EQ(calls.second, "a1");

    // An empty accountId is still a valid text, so the body runs and its own error text becomes
    // the answer.
    const CommandAnswer failed = run(json{{"projectId", "fail"}, {"accountId", ""}});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.json, R"("Projeto nao encontrado.")");
}

TEST(CommandAnswers, ErrorTextsBecomeJsonStrings) {
    // The quote, the backslash and the newline are escaped so that the answer parses as one JSON
    // string.
    EXPECT_EQ(failure_answer("Nao consegui ler \"a\\b\":\n x").json, R"("Nao consegui ler \"a\\b\":\n x")");
    const CommandAnswer missing = not_found_answer("list_account");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.json, R"("Command list_account not found")");
}

}  // namespace
}  // namespace luia
