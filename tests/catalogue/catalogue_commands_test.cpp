/*
 * Drives the account and project commands through command_handler and the ok and error helpers of
 * CommandCalls, checking the exact JSON text or error message that comes back. Each test chains
 * its calls, feeding ids from create_account and create_project into the calls after them. The
 * checks pin name trimming, email lower-casing, the defaults filled in on creation, the clamping
 * of settings and the wording of argument errors, so a change to any of these in the handlers
 * fails here.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bridge/command_handler.h"
#include "support/command_calls.h"

namespace luia {
namespace {

using nlohmann::json;

// The account and project commands as the page calls them: a name and a JSON
// object of arguments, answered with JSON text.
class CatalogueCommands : public testing::CommandCalls {};

TEST_F(CatalogueCommands, AccountsAnswerTheirRecordsAndTexts) {
    // An unknown extra key in the arguments is ignored, and a fresh app has no accounts, so the
    // answer is an empty array.
    EXPECT_EQ(ok("list_accounts", {{"unused", 1}}), json::array());

    // Called directly rather than through ok() so that the raw answer text can be compared byte
    // for byte, key order included.
    auto created = command_handler(
        app, "create_account",
        CommandArguments(json{{"payload", {{"name", " Ana "}, {"email", "Ana@X.com"}, {"password", "segredo"}}}}));
    ASSERT_TRUE(created.has_value() && created->ok);
    const json account = json::parse(created->json);
    const std::string created_at = account["createdAt"];
    // The name is trimmed and the email lower-cased; on creation lastLoginAt equals createdAt, and
    // the keys come out in this fixed order.
    EXPECT_EQ(created->json, "{\"id\":\"" + account["id"].get<std::string>() +
                                 "\",\"name\":\"Ana\",\"email\":\"ana@x.com\",\"createdAt\":\"" + created_at +
                                 "\",\"lastLoginAt\":\"" + created_at + "\"}");
    // The duplicate check sees the lower-cased email, so a second account with the same address is
    // refused even under another name.
    EXPECT_EQ(
        error("create_account", {{"payload", {{"name", "Bia"}, {"email", "ana@x.com"}, {"password", "segredo"}}}}),
        "Ja existe uma conta local com esse email ou usuario.");

    // Login accepts the email in any letter case.
    const json logged_in = ok("login_account", {{"payload", {{"email", "ANA@x.com"}, {"password", "segredo"}}}});
    EXPECT_EQ(logged_in["id"], account["id"]);
    EXPECT_EQ(error("login_account", {{"payload", {{"email", "ana@x.com"}, {"password", "errada"}}}}),
              "Email ou senha incorretos.");
    // A payload that lacks a field fails in argument parsing, before any password check, and the
    // text names the missing field.
    EXPECT_EQ(error("login_account", {{"payload", {{"email", "ana@x.com"}}}}),
              "invalid args `payload` for command `login_account`: missing field `password`");

    const json accounts = ok("list_accounts", json::object());
    ASSERT_EQ(accounts.size(), 1u);
    // Login updates the stored lastLoginAt, which list_accounts then reports.
    EXPECT_EQ(accounts[0]["lastLoginAt"], logged_in["lastLoginAt"]);
}

TEST_F(CatalogueCommands, ProjectsRoundTripThroughTheBridge) {
    // An email without an @ is accepted, so create_account does not check the form of the address.
    const json account =
        ok("create_account", {{"payload", {{"name", "Ana"}, {"email", "ana"}, {"password", "segredo"}}}});
    const std::string account_id = account["id"];

    const json project =
        ok("create_project",
           {{"payload",
             {{"accountId", account_id}, {"name", " Casamento "}, {"client", ""}, {"shootDate", "2024-05-01"}}}});
    const std::string project_id = project["id"];
    // An empty client is replaced by a fixed placeholder, and a new project has no linked folder.
    EXPECT_EQ(project["client"], "Cliente nao informado");
    EXPECT_EQ(project["folderPath"], nullptr);
    // New projects carry full default manual settings: shadowsHue starts at 220 and the magenta
    // luminance switch is on.
    EXPECT_EQ(project["manualSettings"]["shadowsHue"], 220);
    EXPECT_EQ(project["manualSettings"]["enabled"]["hsl"]["magenta"]["luminance"], true);

    // The listing holds exactly the created object, so creating and listing serialize a project
    // the same way.
    EXPECT_EQ(ok("list_projects", {{"accountId", account_id}}), json::array({project}));

    const json workflow =
        ok("update_project_workflow",
           {{"payload", {{"projectId", project_id}, {"editMode", " assisted"}, {"aiProfile", "Fast"}}}});
    // editMode is trimmed, and an aiProfile of Fast comes back as balanced.
    EXPECT_EQ(workflow["editMode"], "assisted");
    EXPECT_EQ(workflow["aiProfile"], "balanced");

    const json settings =
        ok("update_project_manual_settings",
           {{"payload", {{"projectId", project_id}, {"settings", {{"exposure", 250}, {"shadowsHue", -5}}}}}});
    // Settings are clamped to their ranges, so exposure 250 becomes 100 and shadowsHue -5 becomes
    // 0, while fields that were not sent keep their defaults, such as midtonesHue at 40.
    EXPECT_EQ(settings["manualSettings"]["exposure"], 100);
    EXPECT_EQ(settings["manualSettings"]["shadowsHue"], 0);
    EXPECT_EQ(settings["manualSettings"]["midtonesHue"], 40);

    // Unlinking the folder sets the project back to importing but leaves its manual settings
    // untouched.
    const json unlinked = ok("unlink_project_folder", {{"projectId", project_id}});
    EXPECT_EQ(unlinked["status"], "importing");
    EXPECT_EQ(unlinked["manualSettings"], settings["manualSettings"]);

    EXPECT_EQ(ok("claim_unassigned_projects", {{"accountId", account_id}}).size(), 1u);
    // An unknown account id fails on the account lookup before the project is touched.
    EXPECT_EQ(error("delete_project", {{"projectId", project_id}, {"accountId", "outra"}}),
              "Conta local nao encontrada.");
    // A missing top-level key gets a different wording from a missing payload field, and the
    // command is named twice.
    EXPECT_EQ(
        error("delete_project", json::object()),
        "invalid args `projectId` for command `delete_project`: command delete_project missing required key projectId");
    // The only project is gone, so the answer is an empty array.
    EXPECT_EQ(ok("delete_project", {{"projectId", project_id}, {"accountId", account_id}}), json::array());
    // After deletion the id is unknown to the other commands as well.
    EXPECT_EQ(error("unlink_project_folder", {{"projectId", project_id}}), "Projeto nao encontrado.");
}

TEST_F(CatalogueCommands, LegacyProjectsAreMigratedFromTheirJson) {
    const json account =
        ok("create_account", {{"payload", {{"name", "Ana"}, {"email", "ana"}, {"password", "segredo"}}}});
    // Two legacy entries: demo-001 is left out of the migration, while antigo is imported with its
    // own fields.
    const json projects = json::array({
        {{"id", "demo-001"}, {"name", "Demo"}, {"client", "C"}, {"shootDate", ""}},
        {{"id", "antigo"},
         {"name", "Casamento"},
         {"client", " Maria "},
         {"shootDate", "2022-01-01"},
         {"status", nullptr},
         {"photoCount", 12},
         {"editMode", "automatic"}},
    });
    // Only the second entry comes back: its client is trimmed, a null status becomes ready, and
    // photoCount and editMode are kept.
    const json migrated = ok("migrate_legacy_projects", {{"projects", projects}, {"accountId", account["id"]}});
    ASSERT_EQ(migrated.size(), 1u);
    EXPECT_EQ(migrated[0]["id"], "antigo");
    EXPECT_EQ(migrated[0]["client"], "Maria");
    EXPECT_EQ(migrated[0]["status"], "ready");
    EXPECT_EQ(migrated[0]["photoCount"], 12);
    EXPECT_EQ(migrated[0]["editMode"], "automatic");

    EXPECT_EQ(error("migrate_legacy_projects", json::object()),
              "invalid args `projects` for command `migrate_legacy_projects`: "
              "command migrate_legacy_projects missing required key projects");
    // Even an empty list fails when the account does not exist, so the account is checked before
    // any entry.
    EXPECT_EQ(error("migrate_legacy_projects", {{"projects", json::array()}, {"accountId", "outra"}}),
              "Conta local nao encontrada.");
}

}  // namespace
}  // namespace luia
