/*
 * Checks open_database, which creates the app's data folder and catalogue file, builds the tables
 * and indexes, and upgrades tables left by older versions by adding columns and indexes. Tests
 * prepare a folder by hand with open_bare and raw SQL, then call open_database and inspect the
 * result through table_columns and queries on sqlite_master. They also pin the error texts for
 * failures that happen before the schema is touched, and the cascade and uniqueness rules of the
 * schema. Two helpers are covered as well: timestamp_text, which gives millisecond timestamps, and
 * random_uuid_v4.
 */
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "catalogue/database.h"
#include "catalogue/uuid.h"
#include "database_file.h"
#include "model/timestamp.h"

namespace luia {
namespace {

using testing::database_path;
using testing::execute;
using testing::open_bare;
using testing::open_file;
using testing::scalar;
using testing::scalar_text;
using testing::TestApp;

// The projects table as versions before account owners and looks wrote it,
// without its closing parenthesis.
constexpr std::string_view OLD_PROJECTS_TABLE =
    "CREATE TABLE projects (id TEXT PRIMARY KEY, name TEXT NOT NULL, client TEXT NOT NULL,"
    " shoot_date TEXT NOT NULL DEFAULT '', status TEXT NOT NULL, created_at TEXT NOT NULL,"
    " folder_path TEXT, photo_count INTEGER NOT NULL DEFAULT 0";

// Gives the column names in table order, or an empty list when table_columns fails; an unknown
// table also gives an empty list.
std::vector<std::string> columns_of(sql::Connection& db, std::string_view table) {
    auto columns = table_columns(db, table);
    EXPECT_TRUE(columns.has_value()) << columns.error();
    return columns.value_or(std::vector<std::string>{});
}

TEST(OpenDatabase, CreatesFolderFileTablesAndIndexesOnFirstOpen) {
    TestApp app;
    // Not even the parent of the data folder exists, so open_database has to create the whole
    // path.
    ASSERT_FALSE(std::filesystem::exists(app.data_dir().parent_path()));
    {
        auto db = open_database(app);
        ASSERT_TRUE(db.has_value()) << db.error();
        // SQLite keeps foreign_keys per connection, so open_database must turn it on for the
        // cascades to take effect.
        EXPECT_EQ(scalar(*db, "PRAGMA foreign_keys"), 1);
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(database_path(app)));

    // Reopened with plain open_file, which sets up no schema, to read what the first open left
    // behind.
    auto db = open_file(database_path(app));
    std::set<std::string> objects;
    auto names =
        db.prepare("SELECT name FROM sqlite_master WHERE type IN ('table','index') AND name NOT LIKE 'sqlite_%'");
    ASSERT_TRUE(names.has_value());
    while (names->step().value_or(false)) objects.insert(names->text(0).value());
    // The exact set of tables and indexes, so a single extra or missing index fails the check.
    EXPECT_EQ(objects, (std::set<std::string>{"accounts", "projects", "photos", "export_history", "photo_counts",
                                              "accounts_email_idx", "photos_project_id_idx", "photos_extension_idx",
                                              "photos_selection_status_idx", "photos_project_name_idx",
                                              "photos_project_status_idx", "photos_project_extension_idx",
                                              "export_history_project_id_idx"}));
    // In a fresh file account_id comes second, whereas an upgraded file has it appended after
    // photo_count.
    EXPECT_EQ(columns_of(db, "projects"),
              (std::vector<std::string>{"id", "account_id", "name", "client", "shoot_date", "status", "created_at",
                                        "folder_path", "photo_count", "edit_mode", "ai_profile", "manual_settings"}));
    EXPECT_EQ(columns_of(db, "photos"),
              (std::vector<std::string>{"id", "project_id", "name", "path", "extension", "size_bytes", "previewable",
                                        "selection_status", "ai_score", "rating", "imported_at"}));
    EXPECT_TRUE(columns_of(db, "no_such_table").empty());
}

TEST(OpenDatabase, SecondOpenKeepsTheData) {
    TestApp app;
    {
        auto db = open_database(app);
        ASSERT_TRUE(db.has_value());
        // A row for the six accounts columns, with the last login left null.
        execute(*db, "INSERT INTO accounts VALUES ('a', 'Ana', 'ana', 'h', '1', NULL)");
    }
    // Reopening must neither recreate the tables nor drop any row.
    auto again = open_database(app);
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(scalar(*again, "SELECT COUNT(*) FROM accounts"), 1);
}

TEST(OpenDatabase, UpgradesProjectsTableOfAnOlderVersion) {
    TestApp app;
    {
        auto db = open_bare(app);
        // Builds the schema as older versions wrote it: projects lacks account_id, edit_mode,
        // ai_profile and manual_settings.
        execute(db,
                "CREATE TABLE accounts (id TEXT PRIMARY KEY, name TEXT NOT NULL, email TEXT NOT NULL UNIQUE,"
                " password_hash TEXT NOT NULL, created_at TEXT NOT NULL, last_login_at TEXT);"
                "INSERT INTO accounts VALUES ('acc', 'Ana', 'ana', 'h', '1', NULL);" +
                    std::string(OLD_PROJECTS_TABLE) +
                    ");"
                    "INSERT INTO projects (id, name, client, status, created_at) VALUES ('p1', 'Casamento', 'C', "
                    "'ready', '5');");
    }
    auto db = open_database(app);
    ASSERT_TRUE(db.has_value()) << db.error();
    // The new columns are appended after the old ones, in the order in which the upgrade adds
    // them.
    EXPECT_EQ(columns_of(*db, "projects"),
              (std::vector<std::string>{"id", "name", "client", "shoot_date", "status", "created_at", "folder_path",
                                        "photo_count", "account_id", "edit_mode", "ai_profile", "manual_settings"}));
    // The existing row gets no owner and the defaults manual, balanced and an empty JSON object.
    EXPECT_EQ(scalar_text(*db, "SELECT account_id FROM projects"), "<null>");
    EXPECT_EQ(scalar_text(*db, "SELECT edit_mode FROM projects"), "manual");
    EXPECT_EQ(scalar_text(*db, "SELECT ai_profile FROM projects"), "balanced");
    EXPECT_EQ(scalar_text(*db, "SELECT manual_settings FROM projects"), "{}");

    // The added owner column carries no foreign key: no cascade from accounts.
    execute(*db, "UPDATE projects SET account_id = 'acc'; DELETE FROM accounts");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM projects"), 1);
}

TEST(OpenDatabase, UpgradesPhotosTableOfAnOlderVersion) {
    TestApp app;
    {
        auto db = open_bare(app);
        // A photos table without the selection, score and rating columns, carrying an index name
        // that the upgrade removes.
        execute(
            db,
            "CREATE TABLE photos (id INTEGER PRIMARY KEY AUTOINCREMENT, project_id TEXT NOT NULL, name TEXT NOT NULL,"
            " path TEXT NOT NULL, extension TEXT NOT NULL, size_bytes INTEGER NOT NULL,"
            " previewable INTEGER NOT NULL, imported_at TEXT NOT NULL, UNIQUE(project_id, path));" +
                std::string(OLD_PROJECTS_TABLE) +
                ");"
                "INSERT INTO projects (id, name, client, status, created_at) VALUES ('p', 'Ensaio', 'C', 'ready', '1');"
                "CREATE INDEX photos_project_library_idx ON photos(project_id, extension, previewable);"
                "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at) VALUES"
                " ('p', 'a.jpg', '/a.jpg', 'jpg', 10, 1, '7'), ('p', 'b.jpg', '/b.jpg', 'jpg', 10, 1, '7'),"
                " ('p', 'c.nef', '/c.nef', 'nef', 10, 0, '7'),"
                // A row of a project that is gone is not counted.
                " ('gone', 'd.jpg', '/d.jpg', 'jpg', 10, 1, '7');");
    }
    auto db = open_database(app);
    ASSERT_TRUE(db.has_value()) << db.error();
    const auto columns = columns_of(*db, "photos");
    // Only the last three columns are checked, since these are the ones the upgrade appends.
    EXPECT_EQ(std::vector<std::string>(columns.end() - 3, columns.end()),
              (std::vector<std::string>{"selection_status", "ai_score", "rating"}));
    EXPECT_EQ(scalar_text(*db, "SELECT group_concat(DISTINCT selection_status) FROM photos"), "unreviewed");
    // All four rows get a null ai_score and a rating of 0.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM photos WHERE ai_score IS NULL AND rating = 0"), 4);
    // The upgrade creates each of the newer indexes on the old table.
    for (std::string_view index : {"photos_selection_status_idx", "photos_project_name_idx",
                                   "photos_project_status_idx", "photos_project_extension_idx"})
        EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = '" + std::string(index) + "'"), 1)
            << index;
    // The old library index is dropped.
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'photos_project_library_idx'"), 0);
    // The counts table, new to this file, starts from its rows.
    EXPECT_EQ(testing::kept_photo_counts(*db), "p/jpg/unreviewed/1=2 p/nef/unreviewed/0=1");
}

TEST(OpenDatabase, ColumnNameInOtherLetterCaseCountsAsMissingAndFailsTheMigration) {
    TestApp app;
    {
        auto db = open_bare(app);
        // The upgrade's check for the column is case-sensitive and misses Edit_Mode, but SQLite
        // treats column names without regard to case, so adding edit_mode fails as a duplicate.
        execute(db, std::string(OLD_PROJECTS_TABLE) + ", Edit_Mode TEXT)");
    }
    auto db = open_database(app);
    ASSERT_FALSE(db.has_value());
    // The error names the failing step, followed by SQLite's text.
    EXPECT_TRUE(db.error().starts_with("Nao consegui atualizar o campo de modo de edicao: duplicate column name"))
        << db.error();

    // The column added before the failure stays.
    auto raw = open_file(database_path(app));
    const auto columns = columns_of(raw, "projects");
    EXPECT_NE(std::ranges::find(columns, "account_id"), columns.end());
}

TEST(OpenDatabase, FailuresBeforeTheSchemaNameTheirStep) {
    TestApp no_path;
    // fail_data_dir makes the lookup of the data folder fail, and its text follows the step's
    // message.
    no_path.fail_data_dir("HOME is not set");
    EXPECT_EQ(open_database(no_path).error(), "Nao consegui localizar a pasta de dados do app: HOME is not set");

    TestApp blocked;
    std::filesystem::create_directories(blocked.data_dir().parent_path());
    // A regular file in the place of the data folder makes creating the folder fail.
    std::ofstream(blocked.data_dir()) << "in the way";
    auto db = open_database(blocked);
    ASSERT_FALSE(db.has_value());
    EXPECT_TRUE(db.error().starts_with("Nao consegui criar a pasta de dados do app: ")) << db.error();
    // The system's reason follows the prefix, so the text is longer than the prefix alone.
    EXPECT_GT(db.error().size(), std::string_view("Nao consegui criar a pasta de dados do app: ").size());
    // The failed open leaves the blocking file in place.
    EXPECT_TRUE(std::filesystem::is_regular_file(blocked.data_dir()));

    TestApp not_a_database;
    std::filesystem::create_directories(not_a_database.data_dir());
    // 4,096 bytes of text do not form a SQLite header, and the failure falls in the preparing step
    // rather than the opening one.
    std::ofstream(database_path(not_a_database)) << std::string(4096, 'x');
    EXPECT_EQ(open_database(not_a_database).error(), "Nao consegui preparar o banco local: file is not a database");

    TestApp folder_in_place_of_file;
    // A folder at the file's path makes the failure fall in the opening step itself.
    std::filesystem::create_directories(database_path(folder_in_place_of_file));
    auto opened = open_database(folder_in_place_of_file);
    ASSERT_FALSE(opened.has_value());
    EXPECT_TRUE(opened.error().starts_with("Nao consegui abrir o banco local: ")) << opened.error();
}

TEST(OpenDatabase, DeletingAProjectCascadesAndPhotoPathsAreUniquePerProject) {
    TestApp app;
    auto db = open_database(app);
    ASSERT_TRUE(db.has_value());
    // The same path in two different projects is allowed, because uniqueness is per project.
    execute(*db,
            "INSERT INTO projects (id, name, client, status, created_at) VALUES ('p1', 'A', 'C', 'ready', '1'),"
            " ('p2', 'B', 'C', 'ready', '1');"
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at)"
            " VALUES ('p1', 'a.jpg', '/a.jpg', 'jpg', 1, 1, '1'), ('p2', 'a.jpg', '/a.jpg', 'jpg', 1, 1, '1');"
            "INSERT INTO export_history VALUES ('h1', 'p1', '/out', 1, 1, 0, 'new', 'all', '1');");

    // Called directly rather than through execute so that the error can be inspected instead of
    // failing an assertion.
    auto duplicate = db->execute(
        "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at)"
        " VALUES ('p1', 'a.jpg', '/a.jpg', 'jpg', 1, 1, '2')");
    ASSERT_FALSE(duplicate.has_value());
    EXPECT_EQ(duplicate.error(), "UNIQUE constraint failed: photos.project_id, photos.path");

    // Deleting p1 removes its photo and its export history through the cascade and leaves p2's
    // photo in place.
    execute(*db, "DELETE FROM projects WHERE id = 'p1'");
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM photos"), 1);
    EXPECT_EQ(scalar(*db, "SELECT COUNT(*) FROM export_history"), 0);
}

TEST(TimestampText, WholeMillisecondsSinceTheEpoch) {
    using namespace std::chrono;
    // Times before the epoch give 0, and fractions of a millisecond are dropped: 999 µs gives 0,
    // and 1,700,000,000,123,999 µs gives 1700000000123.
    const struct {
        system_clock::time_point time;
        std::string_view text;
    } cases[] = {
        {system_clock::time_point{} - hours(24), "0"},
        {system_clock::time_point{} - microseconds(1), "0"},
        {system_clock::time_point{}, "0"},
        {system_clock::time_point{} + microseconds(999), "0"},
        {system_clock::time_point{} + milliseconds(1500), "1500"},
        {system_clock::time_point{} + microseconds(1'700'000'000'123'999), "1700000000123"},
    };
    for (const auto& c : cases) EXPECT_EQ(timestamp_text(c.time), c.text);
    // Current times need 13 digits of milliseconds.
    EXPECT_EQ(timestamp_now().size(), 13u);
}

TEST(RandomUuid, IsVersionFourInHyphenatedLowerCase) {
    // The version shows as the 4 that opens the third group, and the variant shows as one of 8, 9,
    // a or b opening the fourth group.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid uuid = random_uuid_v4();
        const std::string text = uuid.text();
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        // The high nibble of byte 6 holds the version, which matches the 4 in the text.
        EXPECT_EQ(uuid.bytes[6] >> 4, 4);
        seen.insert(text);
    }
    // 64 draws with no repeat among them.
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace luia
