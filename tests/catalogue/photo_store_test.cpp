#include "catalogue/photo_store.h"

#include <gtest/gtest.h>

#include "catalogue/database.h"
#include "catalogue/import_library.h"
#include "database_file.h"

namespace luia {
namespace {

using testing::execute;
using testing::scalar;
using testing::scalar_text;
using testing::TestApp;

Photo photo_named(std::string name, std::string path, std::string extension = "jpg") {
    Photo photo;
    photo.name = std::move(name);
    photo.path = std::move(path);
    photo.previewable = extension == "jpg";
    photo.extension = std::move(extension);
    photo.sizeBytes = 42;
    // What an import stores never comes from these three.
    photo.selectionStatus = "selected";
    photo.aiScore = 0.5;
    photo.rating = 80;
    return photo;
}

class StoreImport : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = open_database(app);
        ASSERT_TRUE(opened.has_value()) << opened.error();
        db = std::move(*opened);
        execute(db,
                "INSERT INTO projects (id, name, client, status, created_at, folder_path, photo_count) VALUES "
                "('p1', 'Shoot', 'Client', 'importing', '1', NULL, 0),"
                "('p2', 'Other', 'Client', 'ready', '1', '/other', 1);"
                "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at) "
                "VALUES ('p2', 'keep.jpg', '/other/keep.jpg', 'jpg', 1, 1, '1');");
    }

    Status store(const std::string& project, std::string folder, std::vector<Photo> photos) {
        return store_import(db, project, import_library(std::move(folder), std::move(photos), 0));
    }

    TestApp app;
    sql::Connection db;
};

TEST_F(StoreImport, ReplacesTheProjectRowsWholesale) {
    ASSERT_TRUE(store("p1", "/shoot", {photo_named("a.jpg", "/shoot/a.jpg"), photo_named("b.nef", "/shoot/b.nef", "nef")}));
    execute(db, "UPDATE photos SET selection_status = 'rejected', rating = 50 WHERE project_id = 'p1'");

    ASSERT_TRUE(store("p1", "/shoot", {photo_named("b.nef", "/shoot/b.nef", "nef"), photo_named("c.jpg", "/shoot/c.jpg")}));
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos WHERE project_id = 'p1'"), 2);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos WHERE project_id = 'p1' AND name = 'a.jpg'"), 0);
    EXPECT_EQ(scalar(db,
                     "SELECT COUNT(*) FROM photos WHERE project_id = 'p1' AND selection_status = 'unreviewed' "
                     "AND rating = 0 AND ai_score IS NULL AND size_bytes = 42"),
              2);
    EXPECT_EQ(scalar(db, "SELECT previewable FROM photos WHERE path = '/shoot/b.nef'"), 0);
    EXPECT_EQ(scalar(db, "SELECT previewable FROM photos WHERE path = '/shoot/c.jpg'"), 1);
    EXPECT_EQ(scalar(db, "SELECT COUNT(DISTINCT imported_at) FROM photos WHERE project_id = 'p1'"), 1);
    EXPECT_EQ(scalar_text(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM photos WHERE project_id = 'p1' ORDER BY id)"),
              "b.nef,c.jpg");

    EXPECT_EQ(scalar_text(db, "SELECT folder_path FROM projects WHERE id = 'p1'"), "/shoot");
    EXPECT_EQ(scalar(db, "SELECT photo_count FROM projects WHERE id = 'p1'"), 2);
    EXPECT_EQ(scalar_text(db, "SELECT status FROM projects WHERE id = 'p1'"), "ready");
    // Another project's rows are untouched.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM photos WHERE project_id = 'p2'"), 1);
}

TEST_F(StoreImport, FailurePartWayChangesNothing) {
    ASSERT_TRUE(store("p1", "/shoot", {photo_named("a.jpg", "/shoot/a.jpg")}));
    execute(db, "UPDATE photos SET selection_status = 'selected', rating = 70");

    auto failed = store("p1", "/elsewhere",
                        {photo_named("x.jpg", "/elsewhere/x.jpg"), photo_named("y.jpg", "/elsewhere/same.jpg"),
                         photo_named("z.jpg", "/elsewhere/same.jpg")});
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "Nao consegui salvar uma foto: UNIQUE constraint failed: photos.project_id, photos.path");
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(scalar_text(db, "SELECT group_concat(path || ' ' || selection_status || ' ' || rating) FROM photos WHERE project_id = 'p1'"),
              "/shoot/a.jpg selected 70");
    EXPECT_EQ(scalar_text(db, "SELECT folder_path || ' ' || photo_count || ' ' || status FROM projects WHERE id = 'p1'"),
              "/shoot 1 ready");
}

TEST_F(StoreImport, PickedFilesSaveTheEmptyFolderAndAnUnknownProjectIsNoError) {
    ASSERT_TRUE(store("p1", "", {photo_named("a.jpg", "/x/a.jpg")}));
    EXPECT_EQ(scalar_text(db, "SELECT folder_path FROM projects WHERE id = 'p1'"), "");
    // The row update that changes nothing still succeeds; the photos need their project.
    auto orphan = store("nobody", "/x", {photo_named("a.jpg", "/x/a.jpg")});
    ASSERT_FALSE(orphan.has_value());
    EXPECT_EQ(orphan.error(), "Nao consegui salvar uma foto: FOREIGN KEY constraint failed");
    EXPECT_TRUE(store("nobody", "/x", {}));
}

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
            EXPECT_TRUE(folder.error().starts_with(c.error)) << folder.error();
            continue;
        }
        ASSERT_TRUE(folder.has_value()) << folder.error();
        EXPECT_EQ(*folder, c.folder);
    }
}

}  // namespace
}  // namespace luia
