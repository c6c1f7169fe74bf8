/*
 * Tests `store_import` and `project_folder_path` against a database seeded with two projects:
 * "p1", importing with no photos, and "p2", holding one photo. The fixture's `store` builds a
 * `PhotoLibrary` with `import_library`, hands it to `store_import` and keeps it, so tests can see
 * the culling state written back into it. A re-import keeps the status and rating of paths already
 * known, updates their size, adds new paths and deletes gone ones. A failure at any point leaves
 * the rows, the project and the open transaction as they were.
 */
#include "catalogue/photo_store.h"

#include <gtest/gtest.h>

#include "catalogue/database.h"
#include "catalogue/import_library.h"
#include "database_file.h"

namespace luia {
namespace {

using testing::execute;
using testing::open_seeded;
using testing::scalar;
using testing::scalar_text;
using testing::TestApp;

Photo photo_named(std::string name, std::string path, std::string extension = "jpg") {
    Photo photo;
    photo.name = std::move(name);
    photo.path = std::move(path);
    // Must run before `extension` is moved from below, or it would compare an emptied string.
    photo.previewable = extension == "jpg";
    photo.extension = std::move(extension);
    photo.size_bytes = 42;
    // What an import stores never comes from these three.
    photo.selection_status = "selected";
    photo.ai_score = 0.5;
    photo.rating = 80;
    return photo;
}

class StoreImport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(
            open_seeded(app, db,
                        "INSERT INTO projects (id, name, client, status, created_at, folder_path, photo_count) VALUES "
                        "('p1', 'Shoot', 'Client', 'importing', '1', NULL, 0),"
                        "('p2', 'Other', 'Client', 'ready', '1', '/other', 1);"
                        "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at) "
                        "VALUES ('p2', 'keep.jpg', '/other/keep.jpg', 'jpg', 1, 1, '1');"));
        testing::recount_photos(db);
    }

    Status store(const std::string& project, std::string folder, std::vector<Photo> photos) {
        // The library is kept in a member because `store_import` updates it, and tests read the
        // statuses and totals it ends up with.
        library = import_library(std::move(folder), std::move(photos), 0);
        return store_import(db, project, library);
    }

    // "path status rating size" of each of the project's rows, by path.
    std::string rows(const std::string& project) {
        return scalar_text(db,
                           "SELECT group_concat(row, ', ') FROM (SELECT path || ' ' || selection_status || ' ' || "
                           "rating || ' ' || size_bytes AS row FROM photos WHERE project_id = '" +
                               project + "' ORDER BY path)");
    }

    PhotoLibrary library;

    TestApp app;
    sql::Connection db;
};

// The stored rows ignore the Photo's "selected", 0.5 and 80, keep the input order in their ids and
// share one `imported_at`. The project moves from "importing" to "ready" with its folder and a
// count of 2.
TEST_F(StoreImport, FirstImportStoresEveryPhotoUnreviewed) {
    ASSERT_TRUE(
        store("p1", "/shoot", {photo_named("a.jpg", "/shoot/a.jpg"), photo_named("b.nef", "/shoot/b.nef", "nef")}));
    EXPECT_EQ(scalar(db,
                     "SELECT COUNT(*) FROM photos WHERE project_id = 'p1' AND selection_status = 'unreviewed' "
                     "AND rating = 0 AND ai_score IS NULL AND size_bytes = 42"),
              2);
    EXPECT_EQ(scalar(db, "SELECT previewable FROM photos WHERE path = '/shoot/b.nef'"), 0);
    EXPECT_EQ(scalar(db, "SELECT previewable FROM photos WHERE path = '/shoot/a.jpg'"), 1);
    EXPECT_EQ(scalar(db, "SELECT COUNT(DISTINCT imported_at) FROM photos WHERE project_id = 'p1'"), 1);
    EXPECT_EQ(
        scalar_text(
            db, "SELECT group_concat(name, ',') FROM (SELECT name FROM photos WHERE project_id = 'p1' ORDER BY id)"),
        "a.jpg,b.nef");
    EXPECT_EQ(library.unreviewed_total, 2u);
    EXPECT_EQ(
        scalar_text(db, "SELECT folder_path || ' ' || photo_count || ' ' || status FROM projects WHERE id = 'p1'"),
        "/shoot 2 ready");
    EXPECT_EQ(testing::kept_photo_counts(db), testing::grouped_photo_counts(db));
}

// "a.jpg" is deleted, "b.nef" keeps "selected 90" but takes its new size 43, "c.jpg" stays
// unreviewed, and "d.jpg" arrives unreviewed. The library then totals 2 unreviewed (c, d) and 1
// selected (b).
TEST_F(StoreImport, ImportingAgainKeepsTheCullingOfKnownPathsAndDropsGoneOnes) {
    ASSERT_TRUE(store("p1", "/shoot",
                      {photo_named("a.jpg", "/shoot/a.jpg"), photo_named("b.nef", "/shoot/b.nef", "nef"),
                       photo_named("c.jpg", "/shoot/c.jpg")}));
    execute(db,
            "UPDATE photos SET selection_status = 'rejected', rating = 50 WHERE path = '/shoot/a.jpg';"
            "UPDATE photos SET selection_status = 'selected', rating = 90 WHERE path = '/shoot/b.nef';");
    // The id is kept so the test can show "b.nef" was updated in place rather than deleted and
    // inserted again.
    const std::int64_t b_id = scalar(db, "SELECT id FROM photos WHERE path = '/shoot/b.nef'");

    // a.jpg is gone, b.nef was rewritten (a new size), c.jpg is unchanged,
    // d.jpg is new.
    Photo b = photo_named("b.nef", "/shoot/b.nef", "nef");
    b.size_bytes = 43;
    ASSERT_TRUE(store("p1", "/shoot", {b, photo_named("c.jpg", "/shoot/c.jpg"), photo_named("d.jpg", "/shoot/d.jpg")}));
    EXPECT_EQ(rows("p1"), "/shoot/b.nef selected 90 43, /shoot/c.jpg unreviewed 0 42, /shoot/d.jpg unreviewed 0 42");
    EXPECT_EQ(scalar(db, "SELECT id FROM photos WHERE path = '/shoot/b.nef'"), b_id);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos WHERE project_id = 'p1' AND ai_score IS NOT NULL"), 0);

    // The answer shows the culling it kept.
    ASSERT_EQ(library.photos.size(), 3u);
    EXPECT_EQ(library.photos[0].selection_status, "selected");
    EXPECT_EQ(library.photos[0].rating, 90);
    EXPECT_EQ(library.photos[2].selection_status, "unreviewed");
    EXPECT_EQ(library.photos[2].rating, 0);
    EXPECT_EQ(library.unreviewed_total, 2u);
    EXPECT_EQ(library.selected_total, 1u);
    EXPECT_EQ(library.rejected_total, 0u);

    EXPECT_EQ(
        scalar_text(db, "SELECT folder_path || ' ' || photo_count || ' ' || status FROM projects WHERE id = 'p1'"),
        "/shoot 3 ready");
    EXPECT_EQ(testing::kept_photo_counts(db), testing::grouped_photo_counts(db));
    // Another project's rows are untouched.
    EXPECT_EQ(rows("p2"), "/other/keep.jpg unreviewed 0 1");
}

TEST_F(StoreImport, FailurePartWayChangesNothing) {
    ASSERT_TRUE(store("p1", "/shoot", {photo_named("a.jpg", "/shoot/a.jpg"), photo_named("b.jpg", "/shoot/b.jpg")}));
    execute(db, "UPDATE photos SET selection_status = 'selected', rating = 70 WHERE path = '/shoot/a.jpg'");
    // A second, unchanged import first proves that a re-import keeps the culling, and then the
    // counts are taken as the baseline the failures must leave intact.
    ASSERT_TRUE(store("p1", "/shoot", {photo_named("a.jpg", "/shoot/a.jpg"), photo_named("b.jpg", "/shoot/b.jpg")}));
    const std::string counts = testing::kept_photo_counts(db);

    // Kept (with a new size), new and gone photos, then a path met twice,
    // known or new alike.
    for (const std::string twice : {"/shoot/a.jpg", "/elsewhere/same.jpg"}) {
        SCOPED_TRACE(twice);
        Photo a = photo_named("a.jpg", "/shoot/a.jpg");
        a.size_bytes = 7;
        auto failed = store(
            "p1", "/elsewhere",
            {a, photo_named("x.jpg", "/elsewhere/x.jpg"), photo_named("y.jpg", twice), photo_named("z.jpg", twice)});
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error(),
                  "Nao consegui salvar uma foto: UNIQUE constraint failed: photos.project_id, photos.path");
        // After the failure no transaction is left open, so the connection stays usable for the
        // next call.
        EXPECT_FALSE(db.in_transaction());
        EXPECT_EQ(rows("p1"), "/shoot/a.jpg selected 70 42, /shoot/b.jpg unreviewed 0 42");
        EXPECT_EQ(
            scalar_text(db, "SELECT folder_path || ' ' || photo_count || ' ' || status FROM projects WHERE id = 'p1'"),
            "/shoot 2 ready");
        EXPECT_EQ(testing::kept_photo_counts(db), counts);
    }
}

// Picked files store an empty folder as "", not NULL. For an unknown project, any photo fails on
// its foreign key, but an import with no photos succeeds.
TEST_F(StoreImport, PickedFilesSaveTheEmptyFolderAndAnUnknownProjectIsNoError) {
    ASSERT_TRUE(store("p1", "", {photo_named("a.jpg", "/x/a.jpg")}));
    EXPECT_EQ(scalar_text(db, "SELECT folder_path FROM projects WHERE id = 'p1'"), "");
    // The row update that changes nothing still succeeds; the photos need their project.
    auto orphan = store("nobody", "/x", {photo_named("a.jpg", "/x/a.jpg")});
    ASSERT_FALSE(orphan.has_value());
    EXPECT_EQ(orphan.error(), "Nao consegui salvar uma foto: FOREIGN KEY constraint failed");
    EXPECT_TRUE(store("nobody", "/x", {}));
}

// A NULL folder is a success with no value, an empty text is a success with "", and a missing
// project fails. A `folder_path` stored as a blob instead of text fails with the locate message.
TEST_F(StoreImport, ProjectFolderPath) {
    execute(db,
            "INSERT INTO projects (id, name, client, status, created_at, folder_path) VALUES "
            "('empty', 'n', 'c', 'ready', '1', ''), ('blob', 'n', 'c', 'ready', '1', x'2f78')");
    struct Case {
        std::string id;
        std::optional<std::string> folder;
        std::string error;
    };
    const Case cases[] = {
        {"p1", std::nullopt, ""},
        {"p2", "/other", ""},
        {"empty", "", ""},
        {"missing", std::nullopt, "Projeto nao encontrado."},
        {"blob", std::nullopt, "Nao consegui localizar a pasta do projeto: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto folder = project_folder_path(db, c.id);
        if (!c.error.empty()) {
            ASSERT_FALSE(folder.has_value());
            // Only the start is compared, because the message goes on with the database's own
            // detail.
            EXPECT_TRUE(folder.error().starts_with(c.error)) << folder.error();
            continue;
        }
        ASSERT_TRUE(folder.has_value()) << folder.error();
        EXPECT_EQ(*folder, c.folder);
    }
}

}  // namespace
}  // namespace luia
