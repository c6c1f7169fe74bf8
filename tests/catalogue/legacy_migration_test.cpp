/*
 * Tests migrate_legacy_projects, which turns LegacyProject records into project rows, and photo
 * rows, for one account in the fixture's database. Each test builds records with record(), runs
 * them through migrate, then checks the answer and the rows with direct SQL. The answer is the
 * account's whole project list after the run, not just the migrated records, as the empty run
 * answering "existing" shows. The cases cover the skipped demo id, defaults for blank fields,
 * folder scans, ids that already exist, repeated runs, and how a failed insert stops a run while
 * earlier rows stay.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "catalogue/legacy_migration.h"
#include "project_fixture.h"

namespace luia {
namespace {

using testing::execute;
using testing::scalar;
using testing::scalar_text;

// Client and shoot date are fixed, so a test sets only the fields it checks; passing std::nullopt
// as id makes the migration generate one.
LegacyProject record(std::optional<std::string> id, std::string name = "Ensaio") {
    LegacyProject r;
    r.id = std::move(id);
    r.name = std::move(name);
    r.client = "Cliente";
    r.shoot_date = "2023-01-02";
    return r;
}

class LegacyMigrationTest : public testing::ProjectFixture {
  protected:
    // A folder with three supported photos and one other file.
    std::string photo_folder() {
        const auto folder = app.root() / "shoot";
        std::filesystem::create_directories(folder / "sub");
        // One byte per file; "sub/c.nef" shows subfolders are walked and "d.PNG" shows extensions
        // match without regard to case, which is how the scan test reaches 3.
        for (const char* name : {"a.jpg", "b.txt", "sub/c.nef", "d.PNG"}) std::ofstream(folder / name) << "x";
        return folder.string();
    }

    // Always uses the fixture's account; the failure test calls migrate_legacy_projects directly
    // to pass an unknown one.
    Outcome<std::vector<Project>> migrate(std::vector<LegacyProject> records) {
        return migrate_legacy_projects(app, std::move(records), account);
    }

    std::int64_t photo_rows(const std::string& project_id) {
        auto stmt = db.prepare("SELECT COUNT(*) FROM photos WHERE project_id = ?1");
        EXPECT_TRUE(stmt.has_value() && stmt->bind(1, project_id) && stmt->step().value_or(false));
        // Answers -1 when no count can be read, a value no expected count equals.
        return stmt->int64(0).value_or(-1);
    }
};

// Only the exact id "demo-001" is dropped: the upper-case and space-prefixed ids are stored as
// ordinary ids, so the match neither trims nor folds case.
TEST_F(LegacyMigrationTest, SkipsOnlyTheExactDemoId) {
    add_project("existing", account, "1");
    // An empty list writes nothing and still answers the account's existing project.
    EXPECT_EQ(ids(migrate({})), (std::vector<std::string>{"existing"}));
    EXPECT_EQ(ids(migrate({record("demo-001")})), (std::vector<std::string>{"existing"}));

    auto migrated = migrate({record("DEMO-001"), record(" demo-001")});
    ASSERT_TRUE(migrated.has_value()) << migrated.error();
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE id IN ('DEMO-001', ' demo-001')"), 2);
}

TEST_F(LegacyMigrationTest, FillsMissingFieldsWithDefaults) {
    // No id, a padded name and a blank client: the id is generated, the name trimmed and the
    // client replaced with its default text.
    LegacyProject bare = record(std::nullopt, "  Casamento ");
    bare.client = "  ";
    LegacyProject full = record("keeps-own");
    full.status = "importing";
    full.created_at = "2022-12-31";
    full.folder_path = "/nao/existe";
    // A negative count and an unknown ai_profile: the count survives below, while "turbo" falls
    // back to "balanced".
    full.photo_count = -7;
    full.edit_mode = " automatic ";
    full.ai_profile = "turbo";

    auto migrated = migrate({bare, full});
    ASSERT_TRUE(migrated.has_value()) << migrated.error();
    ASSERT_EQ(migrated->size(), 2u);
    const Project& kept = (*migrated)[0];  // "2022-..." sorts ahead of 13-digit timestamps
    const Project& fresh = (*migrated)[1];

    EXPECT_EQ(fresh.id.size(), 36u);
    EXPECT_EQ(fresh.account_id, account);
    EXPECT_EQ(fresh.name, "Casamento");
    EXPECT_EQ(fresh.client, "Cliente nao informado");
    EXPECT_EQ(fresh.shoot_date, "2023-01-02");
    EXPECT_EQ(fresh.status, "ready");
    EXPECT_EQ(fresh.created_at.size(), 13u);
    EXPECT_EQ(fresh.folder_path, std::nullopt);
    EXPECT_EQ(fresh.photo_count, 0);
    EXPECT_EQ(fresh.edit_mode, "manual");
    EXPECT_EQ(fresh.ai_profile, "balanced");
    EXPECT_EQ(fresh.manual_settings, default_manual_settings());

    EXPECT_EQ(kept.id, "keeps-own");
    EXPECT_EQ(kept.status, "importing");
    EXPECT_EQ(kept.created_at, "2022-12-31");
    // "/nao/existe" is not there, so nothing is scanned and the record's status, folder text and
    // even the count of -7 are stored as given.
    EXPECT_EQ(kept.folder_path, "/nao/existe");
    EXPECT_EQ(kept.photo_count, -7);
    EXPECT_EQ(kept.edit_mode, "automatic");
    EXPECT_EQ(kept.ai_profile, "balanced");
}

// An existing folder is scanned: status becomes "ready" and photo_count the number found (3, not
// the record's 99), with one photo row each.
TEST_F(LegacyMigrationTest, ScansTheFolderOfANewProject) {
    LegacyProject r = record("with-folder");
    r.folder_path = photo_folder();
    r.status = "importing";
    r.photo_count = 99;
    auto migrated = migrate({r});
    ASSERT_TRUE(migrated.has_value()) << migrated.error();
    ASSERT_EQ(migrated->size(), 1u);
    EXPECT_EQ((*migrated)[0].status, "ready");
    EXPECT_EQ((*migrated)[0].photo_count, 3);
    EXPECT_EQ((*migrated)[0].folder_path, r.folder_path);
    EXPECT_EQ(photo_rows("with-folder"), 3);
}

TEST_F(LegacyMigrationTest, FolderThatIsNotThereIsKeptAsText) {
    const std::string file = (app.root() / "file.jpg").string();
    std::ofstream(file) << "x";
    std::vector<LegacyProject> records;
    // A missing path, a path naming a file and an empty string: none is scanned, so all three keep
    // "importing" and 4, and no photo rows appear.
    for (const std::string& folder : {std::string("/nao/existe"), file, std::string()}) {
        LegacyProject r = record(std::nullopt);
        r.folder_path = folder;
        r.status = "importing";
        r.photo_count = 4;
        records.push_back(r);
    }
    auto migrated = migrate(records);
    ASSERT_TRUE(migrated.has_value()) << migrated.error();
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE status = 'importing' AND photo_count = 4"), 3);
    // The empty folder text is stored as '', not NULL.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE folder_path = ''"), 1);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos"), 0);
}

// "theirs" already exists under another account; "own" appears twice in the list. An existing id
// is skipped whole, so the other account's row, name and one photo stay, and the second "own" adds
// nothing. The first run answers own plus one generated-id project.
TEST_F(LegacyMigrationTest, ExistingIdsAreLeftAloneAndRunsRepeatSafely) {
    add_project("theirs", other_account, "1");
    add_photo("theirs", "/x.jpg");
    LegacyProject foreign = record("theirs", "Outro nome");
    foreign.folder_path = photo_folder();
    LegacyProject own = record("own");
    own.folder_path = foreign.folder_path;
    const LegacyProject no_id = record(std::nullopt);
    const std::vector<LegacyProject> list = {foreign, own, no_id, own};

    auto first = migrate(list);
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(first->size(), 2u);
    EXPECT_EQ(scalar_text(db, "SELECT account_id || ',' || name FROM projects WHERE id = 'theirs'"), "acc-2,Ensaio");
    EXPECT_EQ(photo_rows("theirs"), 1);
    EXPECT_EQ(photo_rows("own"), 3);

    // Culling written between runs; after the second run all three photos are still selected, so
    // an existing project's folder is not rescanned.
    execute(db, "UPDATE photos SET selection_status = 'selected', rating = 80 WHERE project_id = 'own'");
    auto second = migrate(list);
    ASSERT_TRUE(second.has_value()) << second.error();
    EXPECT_EQ(second->size(), 3u);  // one more copy of the record without id
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos WHERE project_id = 'own' AND selection_status = 'selected'"), 3);
}

TEST_F(LegacyMigrationTest, FirstFailureEndsTheRunAndKeepsWhatWasDone) {
    // The trigger aborts only the insert of the record named "Quebra"; its message follows the
    // error prefix.
    execute(db,
            "CREATE TRIGGER refuse BEFORE INSERT ON projects WHEN NEW.name = 'Quebra'"
            " BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    auto migrated = migrate({record("one"), record("two", "Quebra"), record("three")});
    EXPECT_EQ(migrated.error(), "Nao consegui salvar o projeto: bloqueado");
    // "one" was saved before the failure and stays; "three" is not saved.
    EXPECT_EQ(ids(list_account_projects(db, account)), (std::vector<std::string>{"one"}));

    // An unknown account fails before any row is written.
    EXPECT_EQ(migrate_legacy_projects(app, {record("four")}, "acc-x").error(), "Conta local nao encontrada.");
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE id = 'four'"), 0);
}

TEST_F(LegacyMigrationTest, FailedStoreKeepsTheRowAsTheRecordMadeIt) {
    // Every photo insert aborts. The project row is written first and stays as the record made it
    // ("importing,9") rather than the scan's values, and the run ends before "after".
    execute(db, "CREATE TRIGGER refuse BEFORE INSERT ON photos BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    LegacyProject r = record("with-folder");
    r.folder_path = photo_folder();
    r.status = "importing";
    r.photo_count = 9;
    EXPECT_EQ(migrate({r, record("after")}).error(), "Nao consegui salvar uma foto: bloqueado");
    EXPECT_EQ(scalar_text(db, "SELECT status || ',' || photo_count FROM projects WHERE id = 'with-folder'"),
              "importing,9");
    EXPECT_EQ(photo_rows("with-folder"), 0);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM projects WHERE id = 'after'"), 0);
}

}  // namespace
}  // namespace luia
