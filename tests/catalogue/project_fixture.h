/*
 * Gives catalogue tests a fresh database, seeded by open_seeded with two accounts whose ids match
 * account and other_account. It also offers helpers that insert projects, photos and
 * export-history rows with raw SQL, so a test can build states the commands themselves would not
 * produce. Each insert helper fails the test with the database's own error text. load fails softly
 * and hands back an empty Project, so the checks that follow still run.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/database.h"
#include "catalogue/projects.h"
#include "database_file.h"

namespace luia::testing {

// A database with two accounts, and shortcuts to put rows in it directly.
class ProjectFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        open_seeded(app, db,
                    "INSERT INTO accounts VALUES ('acc-1', 'Ana', 'ana', 'h', '1', NULL),"
                    " ('acc-2', 'Bia', 'bia', 'h', '1', NULL)");
    }

    // A std::nullopt owner binds SQL NULL, which stands for an unassigned project. The status is
    // always 'importing'. created_at is stored as text, so each test picks the ordering it needs.
    void add_project(const std::string& id, const std::optional<std::string>& owner, const std::string& created_at) {
        // An empty owner only exists in databases upgraded from before
        // owners, whose added column has no foreign key.
        if (owner == "") execute(db, "PRAGMA foreign_keys = OFF");
        auto added = db.run(
            "INSERT INTO projects (id, account_id, name, client, status, created_at) VALUES (?1, ?2, 'Ensaio', 'C',"
            " 'importing', ?3)",
            id, owner, created_at);
        // Foreign keys are switched back on before the assertion, because a failing ASSERT_TRUE
        // returns from this function and would otherwise leave them off for the rest of the test.
        execute(db, "PRAGMA foreign_keys = ON");
        ASSERT_TRUE(added.has_value()) << added.error();
    }

    void add_photo(const std::string& project_id, const std::string& path) {
        auto added = db.run(
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at)"
            " VALUES (?1, 'foto.jpg', ?2, 'jpg', 1, 1, '1')",
            project_id, path);
        ASSERT_TRUE(added.has_value()) << added.error();
    }

    void add_history(const std::string& project_id) {
        // Fills every column by position. The history id comes from the project id, so 'mine'
        // gives 'mine-export'.
        auto added = db.run("INSERT INTO export_history VALUES (?1, ?2, '/out', 1, 1, 0, 'new', 'all', '1')",
                            project_id + "-export", project_id);
        ASSERT_TRUE(added.has_value()) << added.error();
    }

    Project load(const std::string& id) {
        auto project = load_project(db, id);
        // ASSERT cannot be used in a function that returns a value, so on failure the test goes on
        // with a default-constructed Project and the later checks fail against it.
        EXPECT_TRUE(project.has_value()) << project.error();
        return project.value_or(Project{});
    }

    // The ids of a list answer in order, or the error text alone.
    static std::vector<std::string> ids(const Outcome<std::vector<Project>>& projects) {
        // A failed outcome becomes the single element "error: <text>". Compared against an
        // expected id list, it then shows the error text in the failure message.
        if (!projects) return {"error: " + projects.error()};
        std::vector<std::string> out;
        for (const Project& p : *projects) out.push_back(p.id);
        return out;
    }

    // Checks field by field, so a mismatch names the field, and EXPECT keeps going past the first
    // difference.
    static void expect_same(const Project& a, const Project& b) {
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.account_id, b.account_id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.client, b.client);
        EXPECT_EQ(a.shoot_date, b.shoot_date);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.created_at, b.created_at);
        EXPECT_EQ(a.folder_path, b.folder_path);
        EXPECT_EQ(a.photo_count, b.photo_count);
        EXPECT_EQ(a.edit_mode, b.edit_mode);
        EXPECT_EQ(a.ai_profile, b.ai_profile);
        EXPECT_EQ(a.manual_settings, b.manual_settings);
    }

    // SetUp fills both app and db through open_seeded before any test body runs.
    TestApp app;
    sql::Connection db;
    const std::string account = "acc-1";
    const std::string other_account = "acc-2";
};

}  // namespace luia::testing
