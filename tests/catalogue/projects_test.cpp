/*
 * Checks the catalogue's project functions against a seeded database: normalising workflow and
 * client texts, creating, listing, loading, updating the workflow and manual settings, deleting,
 * unlinking a folder and claiming unassigned projects. Most tests insert rows directly through
 * ProjectFixture, call one command through app, then read the tables back with scalar or
 * scalar_text to see what was stored. Error texts are compared exactly, including each step's
 * prefix, so any change in wording breaks these tests.
 */
#include <gtest/gtest.h>

#include "catalogue/project_commands.h"
#include "catalogue/projects.h"
#include "database_file.h"
#include "project_fixture.h"

namespace luia {
namespace {

using testing::execute;
using testing::ProjectFixture;
using testing::scalar;
using testing::scalar_text;

TEST(ProjectValues, WorkflowTextsAreTrimmedAndComparedExactly) {
    // Surrounding whitespace is trimmed, Unicode spaces included, but case is not folded, so
    // "Assisted" and "FAST" fall back to "manual" and "balanced". A word that is valid for one
    // field gives the default for the other: "fast" yields edit mode "manual".
    const struct {
        std::optional<std::string> text;
        std::string_view edit_mode, ai_profile;
    } cases[] = {
        {" assisted\t", "assisted", "balanced"},
        {"automatic", "automatic", "balanced"},
        {"Assisted", "manual", "balanced"},
        {"\u00A0fast\u2003", "manual", "fast"},
        {"conservative", "manual", "conservative"},
        {"FAST", "manual", "balanced"},
        {"", "manual", "balanced"},
        {std::nullopt, "manual", "balanced"},
        {"manual", "manual", "balanced"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_edit_mode(c.text), c.edit_mode) << c.text.value_or("<none>");
        EXPECT_EQ(normalize_ai_profile(c.text), c.ai_profile) << c.text.value_or("<none>");
    }
    // Trims the client and returns the default text when nothing is left, also when the input is
    // only Unicode whitespace.
    EXPECT_EQ(client_or_default("  Ana Souza \n"), "Ana Souza");
    EXPECT_EQ(client_or_default(" \u00A0 "), "Cliente nao informado");
    EXPECT_EQ(client_or_default(""), "Cliente nao informado");
}

class ProjectsTest : public ProjectFixture {};

TEST_F(ProjectsTest, CreateAnswersANewProjectAsStored) {
    // The fields are account, name, client, shoot date. Name "   " trims to "" and gets no
    // default, client "  Maria  " trims to "Maria", and the shoot date is kept exactly as given,
    // spaces included.
    auto created = create_project(app, {account, "   ", "  Maria  ", " 2024-05-01 "});
    ASSERT_TRUE(created.has_value()) << created.error();
    EXPECT_EQ(created->account_id, account);
    EXPECT_EQ(created->name, "");
    EXPECT_EQ(created->client, "Maria");
    EXPECT_EQ(created->shoot_date, " 2024-05-01 ");
    EXPECT_EQ(created->status, "importing");
    EXPECT_EQ(created->folder_path, std::nullopt);
    EXPECT_EQ(created->photo_count, 0);
    EXPECT_EQ(created->edit_mode, "manual");
    EXPECT_EQ(created->ai_profile, "balanced");
    EXPECT_EQ(created->manual_settings, default_manual_settings());
    // Only the lengths are fixed here: 13 characters for created_at and 36 for the id.
    EXPECT_EQ(created->created_at.size(), 13u);
    EXPECT_EQ(created->id.size(), 36u);

    // Reloading from the table shows that the answer matches what was stored, not just what was
    // built in memory.
    auto loaded = load(created->id);
    expect_same(loaded, *created);

    // A whitespace-only client takes the default text, and each creation gets its own id.
    auto defaulted = create_project(app, {account, "Casamento", " \t", ""});
    ASSERT_TRUE(defaulted.has_value());
    EXPECT_EQ(defaulted->client, "Cliente nao informado");
    EXPECT_NE(defaulted->id, created->id);
}

TEST_F(ProjectsTest, AccountCommandsRefuseAnUnknownAccount) {
    // An id with a trailing space matches no account, so account ids are compared as given and not
    // trimmed. Every account command refuses it with the same text, and nothing is inserted.
    const std::string unknown = account + " ";
    EXPECT_EQ(create_project(app, {unknown, "Casamento", "Maria", ""}).error(), "Conta local nao encontrada.");
    EXPECT_EQ(list_projects(app, unknown).error(), "Conta local nao encontrada.");
    EXPECT_EQ(claim_unassigned_projects(app, unknown).error(), "Conta local nao encontrada.");
    EXPECT_EQ(delete_project(app, "p", unknown).error(), "Conta local nao encontrada.");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects"), 0);
}

TEST_F(ProjectsTest, ListOrdersCreatedAtAsTextNewestFirst) {
    auto empty = list_projects(app, account);
    ASSERT_TRUE(empty.has_value()) << empty.error();
    EXPECT_TRUE(empty->empty());

    add_project("old", account, "1600000000000");
    add_project("legacy", account, "2023-04-05");
    add_project("new", account, "1700000000000");
    add_project("foreign", other_account, "1800000000000");
    // created_at is compared as text, so "2023-04-05" sorts above both numeric strings ('2' beats
    // '1'), and then "1700…" beats "1600…". The other account's project is left out.
    EXPECT_EQ(ids(list_projects(app, account)), (std::vector<std::string>{"legacy", "new", "old"}));
}

TEST_F(ProjectsTest, UnreadableRowsFailTheReadsWithTheirStepText) {
    add_project("p1", account, "1");
    // Putting text into photo_count makes the strict column read fail. Loading and listing report
    // the same column error under different prefixes.
    execute(db, "UPDATE projects SET photo_count = 'muitas'");
    EXPECT_EQ(load_project(db, "p1").error(),
              "Nao consegui carregar o projeto: column 8 (photo_count) holds text, expected integer");
    EXPECT_EQ(list_projects(app, account).error(),
              "Nao consegui montar um projeto: column 8 (photo_count) holds text, expected integer");
    EXPECT_EQ(load_project(db, "missing").error(), "Projeto nao encontrado.");
    // The trailing space makes the id not match, so lookups are exact here too.
    EXPECT_EQ(ensure_project_exists(db, "p1 ").error(), "Projeto nao encontrado.");
    EXPECT_TRUE(ensure_project_exists(db, "p1").has_value());
}

TEST_F(ProjectsTest, StepFailureOnTheFirstRowIsARowFailure) {
    // Another instance holds the file: the query is prepared, its first step
    // finds the lock.
    add_project("p1", account, "1");
    // With a zero busy timeout, the step that meets the lock fails at once instead of waiting.
    ASSERT_TRUE(db.set_busy_timeout(0).has_value());
    auto other = testing::open_file(testing::database_path(app));
    execute(other, "BEGIN EXCLUSIVE");
    EXPECT_EQ(list_account_projects(db, account).error(), "Nao consegui montar um projeto: database is locked");
    // Releases the exclusive lock before the fixture's connection is used again.
    execute(other, "ROLLBACK");
}

TEST_F(ProjectsTest, UnreadableStoredSettingsLoadAsDefaults) {
    add_project("p1", account, "1");
    // The stored JSON is cut off, and the project still loads, with default settings instead of an
    // error.
    execute(db, "UPDATE projects SET manual_settings = '{\"exposure\": 5,'");
    EXPECT_EQ(load("p1").manual_settings, default_manual_settings());
}

TEST_F(ProjectsTest, UpdateWorkflowStoresNormalisedValues) {
    add_project("p1", account, "1");
    // "  assisted " trims to "assisted", while "FAST" does not match and becomes "balanced". Each
    // field is normalised on its own.
    auto updated = update_project_workflow(app, {"p1", "  assisted ", "FAST"});
    ASSERT_TRUE(updated.has_value()) << updated.error();
    EXPECT_EQ(updated->edit_mode, "assisted");
    EXPECT_EQ(updated->ai_profile, "balanced");
    EXPECT_EQ(scalar_text(db, "SELECT edit_mode || ',' || ai_profile FROM projects"), "assisted,balanced");

    // Here it is the other way round: "Automatic" falls back to "manual" while "fast" is kept.
    updated = update_project_workflow(app, {"p1", "Automatic", "fast"});
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->edit_mode, "manual");
    EXPECT_EQ(updated->ai_profile, "fast");

    EXPECT_EQ(update_project_workflow(app, {"missing", "assisted", "fast"}).error(), "Projeto nao encontrado.");
    // The second update already turned "assisted" into "manual", so a count of 0 shows the update
    // of a missing project wrote nothing.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE edit_mode = 'assisted'"), 0);
}

TEST_F(ProjectsTest, UpdateManualSettingsStoresThemClamped) {
    add_project("p1", account, "1");
    ManualEditSettings settings = default_manual_settings();
    settings.exposure = 250;
    settings.shadows_hue = -5;
    settings.hsl.blue.saturation = -300;
    settings.enabled.contrast = false;
    // Traced: exposure 250 clamps to 100, shadows_hue -5 to 0, and blue saturation -300 to -100.
    // The enabled flags pass through unchanged.
    auto updated = update_project_manual_settings(app, {"p1", settings});
    ASSERT_TRUE(updated.has_value()) << updated.error();
    EXPECT_EQ(updated->manual_settings.exposure, 100);
    EXPECT_EQ(updated->manual_settings.shadows_hue, 0);
    EXPECT_EQ(updated->manual_settings.hsl.blue.saturation, -100);
    EXPECT_FALSE(updated->manual_settings.enabled.contrast);
    EXPECT_EQ(load("p1").manual_settings, updated->manual_settings);

    EXPECT_EQ(update_project_manual_settings(app, {"missing", settings}).error(), "Projeto nao encontrado.");
}

TEST_F(ProjectsTest, DeleteRemovesOnlyTheAccountsOwnProjectWithItsRows) {
    add_project("mine", account, "1600000000000");
    add_project("kept", account, "1700000000000");
    add_project("theirs", other_account, "1");
    add_project("unassigned", std::nullopt, "1");
    add_project("empty-owner", "", "1");
    add_photo("mine", "/a.jpg");
    add_history("mine");

    // A project owned by another account, one with a NULL owner, one with an empty owner and a
    // missing one are all refused with the same text, and all five rows stay.
    for (const char* id : {"theirs", "unassigned", "empty-owner", "missing"})
        EXPECT_EQ(delete_project(app, id, account).error(), "Projeto nao encontrado.") << id;
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects"), 5);

    // Deleting answers the account's remaining list and takes the project's photo and history rows
    // with it.
    EXPECT_EQ(ids(delete_project(app, "mine", account)), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos"), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM export_history"), 0);
}

TEST_F(ProjectsTest, UnlinkDropsPhotosAndFolderButKeepsLookAndHistory) {
    add_project("p1", account, "1");
    execute(db,
            "UPDATE projects SET folder_path = '/shoot', photo_count = 2, status = 'ready', edit_mode = 'assisted',"
            " manual_settings = '{\"exposure\":30}'");
    add_photo("p1", "/shoot/a.jpg");
    add_photo("p1", "/shoot/b.jpg");
    add_history("p1");

    // Unlinking sets status back to "importing", clears the folder and photo count, and deletes
    // the photos. The edit mode, manual settings and export history stay.
    auto unlinked = unlink_project_folder(app, "p1");
    ASSERT_TRUE(unlinked.has_value()) << unlinked.error();
    EXPECT_EQ(unlinked->status, "importing");
    EXPECT_EQ(unlinked->folder_path, std::nullopt);
    EXPECT_EQ(unlinked->photo_count, 0);
    EXPECT_EQ(unlinked->edit_mode, "assisted");
    EXPECT_EQ(unlinked->manual_settings.exposure, 30);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos"), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM export_history"), 1);

    // A project without folder or photos is unlinked the same way.
    auto again = unlink_project_folder(app, "p1");
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(again->status, "importing");

    EXPECT_EQ(unlink_project_folder(app, "missing").error(), "Projeto nao encontrado.");
}

TEST_F(ProjectsTest, FailedUnlinkKeepsEverything) {
    add_project("p1", account, "1");
    execute(db, "UPDATE projects SET folder_path = '/shoot', photo_count = 1, status = 'ready'");
    add_photo("p1", "/shoot/a.jpg");
    // The trigger aborts the folder_path update, and the error carries the trigger's message after
    // the step prefix.
    execute(
        db,
        "CREATE TRIGGER refuse BEFORE UPDATE OF folder_path ON projects BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");

    EXPECT_EQ(unlink_project_folder(app, "p1").error(), "Nao consegui desvincular a pasta do projeto: bloqueado");
    // The photo row is still there too, so removing photos does not stay in effect when the
    // project update fails.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos"), 1);
    EXPECT_EQ(scalar_text(db, "SELECT folder_path || ',' || photo_count || ',' || status FROM projects"),
              "/shoot,1,ready");
}

TEST_F(ProjectsTest, ClaimTakesOnlyUnassignedProjects) {
    add_project("null-owner", std::nullopt, "1600000000000");
    add_project("empty-owner", "", "1500000000000");
    add_project("theirs", other_account, "1700000000000");
    add_project("mine", account, "1400000000000");

    // NULL and empty owners both count as unassigned. The answer is the account's whole list,
    // newest first by created_at text: 1600…, 1500…, 1400….
    EXPECT_EQ(ids(claim_unassigned_projects(app, account)),
              (std::vector<std::string>{"null-owner", "empty-owner", "mine"}));
    // The first claim already took every unassigned row, so the other account gets only its own
    // project.
    EXPECT_EQ(ids(claim_unassigned_projects(app, other_account)), (std::vector<std::string>{"theirs"}));
    // Claiming again changes nothing and answers the same list.
    EXPECT_EQ(ids(claim_unassigned_projects(app, account)),
              (std::vector<std::string>{"null-owner", "empty-owner", "mine"}));
}

}  // namespace
}  // namespace luia
