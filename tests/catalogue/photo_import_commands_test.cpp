/*
 * Tests the photo import commands import_photo_folder, import_photo_files and
 * reimport_photo_folder as the page calls them, with the app's dialog answers set ahead through
 * answer_folder and answer_files. Each test writes real files under shoot, calls ok or error, then
 * checks the answered library JSON, the stored photo rows and the project row through
 * project_state. The answer carries project-wide totals, per-extension counts, a skipped count and
 * a first page of at most 240 photos sorted by name. The cases cover rescans that keep culling,
 * cancelled dialogs, failures that leave the project as it was, names that are not UTF-8, symlinks
 * and unreadable subfolders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "photo_command_fixture.h"
#include "support/unreadable_folder.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::scalar;
using testing::scalar_text;
using testing::write_file;

class ImportCommands : public testing::PhotoCommandTest {};

// 300 generated photos plus "A.jpg" and "a.JPG" make 302; "notes.txt" is not a photo and is not
// counted as skipped either.
TEST_F(ImportCommands, FolderImportStoresEveryPhotoAndAnswersTheFirstPage) {
    add_project("p1");
    for (int i = 0; i < 300; ++i) {
        char name[32];
        // i % 3 == 0 picks CR2 for i = 0, 3, ..., 297, which is 100 raw files; the other 200 jpg
        // files plus the two extra ones give the 202 previewable.
        std::snprintf(name, sizeof name, "IMG_%04d.%s", i, i % 3 == 0 ? "CR2" : "jpg");
        // Size 10 + i, so IMG_0000.CR2 is 10 bytes in the check below; even i go to day1 and odd i
        // to day2.
        write_file(shoot / (i % 2 == 0 ? "day1" : "day2") / name, 10 + i);
    }
    write_file(shoot / "notes.txt");
    write_file(shoot / "A.jpg");
    write_file(shoot / "a.JPG");
    app.answer_folder(shoot);

    const json library = ok("import_photo_folder", {{"projectId", "p1"}});
    // The folder picker is one dialog with no file filter.
    ASSERT_EQ(app.dialogs().size(), 1u);
    EXPECT_EQ(app.dialogs()[0].title, "Selecionar pasta de fotos");
    EXPECT_FALSE(app.dialogs()[0].filter.has_value());

    EXPECT_EQ(library["folderPath"], shoot.string());
    EXPECT_EQ(library["total"], 302);
    EXPECT_EQ(library["filteredTotal"], 302);
    EXPECT_EQ(library["skipped"], 0);
    EXPECT_EQ(library["previewableTotal"], 202);
    EXPECT_EQ(library["rawTotal"], 100);
    EXPECT_EQ(library["unreviewedTotal"], 302);
    // Extensions are counted lower-cased, so "a.JPG" adds to jpg's 202, and the list is ordered by
    // extension.
    EXPECT_EQ(library["extensionCounts"],
              json::parse(R"([{"extension":"cr2","count":100},{"extension":"jpg","count":202}])"));
    // Names sort byte-wise: "A.jpg" comes first, then the IMG_ files from index 1, so index 239 is
    // IMG_0238, and "a.JPG" falls past the 240-photo page.
    ASSERT_EQ(library["photos"].size(), 240u);
    EXPECT_EQ(library["photos"][0]["name"], "A.jpg");
    EXPECT_EQ(library["photos"][1]["name"], "IMG_0000.CR2");
    EXPECT_EQ(library["photos"][239]["name"], "IMG_0238.jpg");
    // A raw file is not previewable, its extension is stored lower-case and the path is the full
    // path; a new photo starts unreviewed with no AI score and rating 0.
    EXPECT_EQ(library["photos"][1],
              json::parse(R"({"name":"IMG_0000.CR2","path":")" + (shoot / "day1" / "IMG_0000.CR2").string() +
                          R"(","extension":"cr2","sizeBytes":10,"previewable":false,)"
                          R"("selectionStatus":"unreviewed","aiScore":null,"rating":0})"));

    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM photos WHERE project_id = 'p1'"), 302);
    // The project row now holds the folder, 302 and "ready".
    EXPECT_EQ(project_state("p1"), shoot.string() + "|302|ready");
}

TEST_F(ImportCommands, ImportingAgainKeepsCullingAddsNewPhotosAndDropsGoneFiles) {
    add_project("p1");
    write_file(shoot / "a.jpg");
    write_file(shoot / "b.jpg");
    write_file(shoot / "c.nef");
    app.answer_folder(shoot);
    ok("import_photo_folder", {{"projectId", "p1"}});
    auto cull = [&](const std::string& name, const std::string& status, int rating) {
        ok("update_photo_selection", {{"payload",
                                       {{"projectId", "p1"},
                                        {"path", (shoot / name).string()},
                                        {"selectionStatus", status},
                                        {"rating", rating}}}});
    };
    cull("a.jpg", "selected", 90);
    cull("b.jpg", "rejected", 10);
    // c.nef stays "unreviewed" but its rating of 40 is still stored.
    cull("c.nef", "unreviewed", 40);

    // After the rescan a.jpg's row is dropped, b.jpg and c.nef keep their culling, and d.jpg
    // arrives unreviewed with rating 0.
    fs::remove(shoot / "a.jpg");
    write_file(shoot / "d.jpg");
    const json library = ok("reimport_photo_folder", {{"projectId", "p1"}});
    EXPECT_TRUE(app.dialogs().size() == 1u);  // no dialog for a rescan
    EXPECT_EQ(names(library), (std::vector<std::string>{"b.jpg", "c.nef", "d.jpg"}));
    EXPECT_EQ(library["photos"][0]["selectionStatus"], "rejected");
    EXPECT_EQ(library["photos"][0]["rating"], 10);
    EXPECT_EQ(library["photos"][1]["selectionStatus"], "unreviewed");
    EXPECT_EQ(library["photos"][1]["rating"], 40);
    EXPECT_EQ(library["photos"][2]["selectionStatus"], "unreviewed");
    EXPECT_EQ(library["photos"][2]["rating"], 0);
    // Totals come from the rows left, so removing the only selected photo leaves selectedTotal at
    // 0.
    EXPECT_EQ(library["unreviewedTotal"], 2);
    EXPECT_EQ(library["selectedTotal"], 0);
    EXPECT_EQ(library["rejectedTotal"], 1);

    // The answer is what a query of the stored rows gives.
    json queried = ok("get_project_photos", {{"projectId", "p1"}});
    // skipped describes the scan just done, so it is copied over before comparing the stored-rows
    // answer with the import answer.
    queried["skipped"] = library["skipped"];
    EXPECT_EQ(queried, library);
    // The kept per-project counts must equal what a grouped count of the rows gives.
    EXPECT_EQ(testing::kept_photo_counts(db()), testing::grouped_photo_counts(db()));

    // The same folder picked again through the dialog keeps them too.
    app.answer_folder(shoot);
    EXPECT_EQ(ok("import_photo_folder", {{"projectId", "p1"}}), library);
}

// No answer is set, so both dialogs come back cancelled; the data folder is never created, showing
// the database was never opened even for an unknown project.
TEST_F(ImportCommands, CancelledDialogAnswersBeforeAnyDatabaseWork) {
    EXPECT_EQ(error("import_photo_folder", {{"projectId", "nobody"}}), "Selecao cancelada.");
    EXPECT_EQ(error("import_photo_files", {{"projectId", "nobody"}}), "Selecao cancelada.");
    EXPECT_FALSE(fs::exists(app.data_dir()));

    ASSERT_EQ(app.dialogs().size(), 2u);
    EXPECT_EQ(app.dialogs()[1].title, "Selecionar fotos");
    ASSERT_TRUE(app.dialogs()[1].filter.has_value());
    EXPECT_EQ(app.dialogs()[1].filter->name, "Fotos");
    // The file picker's "Fotos" filter lists 19 extensions: ten previewable formats and nine raw
    // ones.
    EXPECT_EQ(app.dialogs()[1].filter->extensions,
              (std::vector<std::string>{"jpg", "jpeg", "png", "webp", "gif", "bmp", "tif", "tiff", "heic", "heif",
                                        "dng", "raw", "cr2", "cr3", "nef", "arw", "orf", "rw2", "raf"}));
}

// A good import first gives a known state; each later failure must leave its single row and the
// project row untouched.
TEST_F(ImportCommands, FailuresBeforeTheStoreLeaveTheProjectAsItWas) {
    add_project("p1");
    write_file(shoot / "keep.jpg");
    app.answer_folder(shoot);
    ok("import_photo_folder", {{"projectId", "p1"}});

    app.answer_folder(shoot);
    EXPECT_EQ(error("import_photo_folder", {{"projectId", "nobody"}}), "Projeto nao encontrado.");
    app.answer_folder(app.root() / "missing");
    EXPECT_EQ(error("import_photo_folder", {{"projectId", "p1"}}), "A pasta selecionada nao existe.");
    app.answer_files(std::vector<fs::path>{shoot / "keep.jpg"});
    EXPECT_EQ(error("import_photo_files", {{"projectId", "nobody"}}), "Projeto nao encontrado.");
    // A rescan of an unknown project fails without opening a dialog.
    EXPECT_EQ(error("reimport_photo_folder", {{"projectId", "nobody"}}), "Projeto nao encontrado.");
    {
        // While locked lives the folder cannot be read, and the error text carries the system's
        // message.
        testing::UnreadableFolder locked(shoot);
        app.answer_folder(shoot);
        EXPECT_EQ(error("import_photo_folder", {{"projectId", "p1"}}), "Nao consegui ler a pasta: Permission denied");
        EXPECT_EQ(error("reimport_photo_folder", {{"projectId", "p1"}}), "Nao consegui ler a pasta: Permission denied");
    }
    EXPECT_EQ(scalar_text(db(), "SELECT name FROM photos WHERE project_id = 'p1'"), "keep.jpg");
    EXPECT_EQ(project_state("p1"), shoot.string() + "|1|ready");
}

// Files are skipped when their name, or a folder on their path, is not valid UTF-8; the four
// skipped are the two such jpg files and the two photos under the folder. Non-photo files count as
// neither photos nor skips.
TEST_F(ImportCommands, NamesThatAreNotUtf8AreSkippedAndTheRestIsImported) {
    add_project("p1");
    write_file(shoot / "first.jpg");
    write_file(shoot / "\xFF.jpg");  // both would read U+FFFD ".jpg"
    write_file(shoot / "\xFE.jpg");
    write_file(shoot / "caf\xE9.txt");  // not a photo: passed over
    write_file(shoot / "d\xE9cor" / "a.jpg");
    write_file(shoot / "d\xE9cor" / "b.nef");
    write_file(shoot / "d\xE9cor" / "c.txt");
    app.answer_folder(shoot);
    const json library = ok("import_photo_folder", {{"projectId", "p1"}});
    EXPECT_EQ(library["total"], 1);
    EXPECT_EQ(library["skipped"], 4);
    EXPECT_EQ(names(library), (std::vector<std::string>{"first.jpg"}));
    EXPECT_EQ(project_state("p1"), shoot.string() + "|1|ready");

    // Picking the two unreadable names again with first.jpg skips those two, and first.jpg,
    // already stored, stays a single row.
    app.answer_files(std::vector<fs::path>{shoot / "\xFF.jpg", shoot / "first.jpg", shoot / "\xFE.jpg"});
    const json picked = ok("import_photo_files", {{"projectId", "p1"}});
    EXPECT_EQ(picked["total"], 1);
    EXPECT_EQ(picked["skipped"], 2);
    EXPECT_EQ(scalar_text(db(), "SELECT path FROM photos WHERE project_id = 'p1'"), (shoot / "first.jpg").string());
}

// A locked subfolder, a dangling link and a link to a directory above shoot: the answer counts 2
// of them as skipped and none of their files appear, yet the import succeeds.
TEST_F(ImportCommands, SubfolderProblemsOnlyRaiseSkipped) {
    add_project("p1");
    write_file(shoot / "ok.jpg");
    write_file(shoot / "locked" / "hidden.jpg");
    write_file(app.root() / "target.nef", 5);
    fs::create_symlink(app.root() / "target.nef", shoot / "link.nef");
    fs::create_symlink(app.root() / "gone.jpg", shoot / "dangling.jpg");
    fs::create_directory_symlink(app.root(), shoot / "up");
    testing::UnreadableFolder locked(shoot / "locked");
    app.answer_folder(shoot);
    const json library = ok("import_photo_folder", {{"projectId", "p1"}});
    EXPECT_EQ(library["skipped"], 2);
    EXPECT_EQ(names(library), (std::vector<std::string>{"link.nef", "ok.jpg"}));
    EXPECT_EQ(library["photos"][0]["path"], (shoot / "link.nef").string());
    // The link to a file is kept under its own path but reports the target's size of 5 bytes.
    EXPECT_EQ(library["photos"][0]["sizeBytes"], 5);
}

// Seven picked paths keep two photos; the other five are a text file, a repeated a.jpg, a file
// without extension, a folder named like a photo and a missing file.
TEST_F(ImportCommands, PickedFilesCountEveryPathNotKeptAsSkipped) {
    add_project("p1");
    write_file(shoot / "b.png");
    write_file(shoot / "a.jpg");
    write_file(shoot / "notes.txt");
    write_file(shoot / "README");
    fs::create_directories(shoot / "folder.jpg");
    app.answer_files(std::vector<fs::path>{shoot / "b.png", shoot / "a.jpg", shoot / "notes.txt", shoot / "a.jpg",
                                           shoot / "README", shoot / "folder.jpg", shoot / "gone.jpg"});
    const json library = ok("import_photo_files", {{"projectId", "p1"}});
    EXPECT_EQ(library["folderPath"], "");
    EXPECT_EQ(library["total"], 2);
    EXPECT_EQ(library["skipped"], 5);
    EXPECT_EQ(names(library), (std::vector<std::string>{"a.jpg", "b.png"}));
    // Picked files store an empty folder text, not NULL, so project_state shows nothing before the
    // first bar.
    EXPECT_EQ(project_state("p1"), "|2|ready");

    // A saved empty folder is no folder to rescan.
    EXPECT_EQ(error("reimport_photo_folder", {{"projectId", "p1"}}), "A pasta selecionada nao existe.");

    // A pick with no supported photo fails and the two stored rows stay.
    app.answer_files(std::vector<fs::path>{shoot / "notes.txt", shoot / "README"});
    EXPECT_EQ(error("import_photo_files", {{"projectId", "p1"}}), "Nenhuma foto compativel selecionada.");
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM photos WHERE project_id = 'p1'"), 2);
}

TEST_F(ImportCommands, RescanNeedsASavedFolder) {
    add_project("p1");
    // A project whose folder_path is NULL cannot be rescanned.
    EXPECT_EQ(error("reimport_photo_folder", {{"projectId", "p1"}}), "Este projeto ainda nao tem uma pasta salva.");
    // A wrongly typed argument fails in argument decoding, naming the argument, the command and
    // the expected type.
    EXPECT_EQ(
        error("import_photo_folder", {{"projectId", 7}}),
        "invalid args `projectId` for command `import_photo_folder`: invalid type: integer `7`, expected a string");
}

}  // namespace
}  // namespace luia
