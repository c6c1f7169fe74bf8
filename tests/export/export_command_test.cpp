/*
 * Tests the photo export from end to end: sanitising names and numbering files, the
 * export_project_photos command on a real database with encoded image files, and the file-writing
 * and clean-up rules when several processes run at once. The ExportCommand fixture opens the
 * database, adds project p1 and creates the shoot and destination folders. Tests add photos, queue
 * a folder answer, call the command, then inspect the answer JSON, the recorded progress events,
 * the files on disk and the export_history row. Several tests fork children that export or clean
 * up in a loop and kill them with SIGKILL.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/command_handler.h"
#include "catalogue/database.h"
#include "catalogue/database_file.h"
#include "export/export_file.h"
#include "export/export_naming.h"
#include "export/export_renderer.h"
#include "image/image_codec.h"
#include "model/ascii_case.h"
#include "support/command_calls.h"
#include "support/image_files.h"

namespace luia {
namespace {

using nlohmann::json;
using testing::execute;
using testing::scalar;
using testing::scalar_text;
namespace fs = std::filesystem;

TEST(SanitizeExportName, KeepsAsciiLettersDigitsAndDashes) {
    // Every character other than an ASCII letter, digit or dash becomes '_', then underscores are
    // trimmed from both ends, and an empty result becomes "exportacao". For example "__.a.__"
    // becomes "___a___" and then "a", and "   " becomes "___", then "", then the fallback.
    const std::pair<std::string, std::string> cases[] = {
        {"Ensaio 01 / Praia", "Ensaio_01___Praia"},
        {"IMG_0042", "IMG_0042"},
        {"Casamento-Ana", "Casamento-Ana"},
        {"S\xC3\xA3o Jo\xC3\xA3o", "S_o_Jo_o"},  // one "_" per accented letter
        {"__.a.__", "a"},
        {"   ", "exportacao"},
        {"___", "exportacao"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "exportacao"},
        {"", "exportacao"},
        {"photo.final.JPG", "photo_final_JPG"},
    };
    for (const auto& [text, safe] : cases) EXPECT_EQ(sanitize_export_name(text), safe) << text;
    // Works on one code point: any character outside the kept set gives '_'.
    EXPECT_EQ(sanitize_name_char(U'\u00E9'), '_');
    EXPECT_EQ(sanitize_name_char(U'z'), 'z');
}

TEST(ExportFileName, PadsThePositionToFourDigits) {
    // The position is zero-padded to at least four digits, and wider numbers are kept whole. The
    // stem is sanitised before the "_LU.jpg" suffix is added.
    EXPECT_EQ(export_file_name(7, "IMG_0042"), "0007_IMG_0042_LU.jpg");
    EXPECT_EQ(export_file_name(12345, "a b"), "12345_a_b_LU.jpg");

    Photo photo;
    photo.name = "foto.jpg";
    // The stem drops only the last extension and keeps a leading-dot name whole. When the path has
    // no file name, or a name with an unreadable byte, it falls back to photo.name.
    const std::pair<std::string, std::string> stems[] = {
        {"/shoot/IMG_0042.JPG", "IMG_0042"}, {"/shoot/archive.tar.gz", "archive.tar"},
        {"/shoot/.hidden", ".hidden"},       {"/shoot/", "foto.jpg"},
        {"/shoot/bad\xFF.jpg", "foto.jpg"},
    };
    for (const auto& [path, stem] : stems) {
        photo.path = path;
        EXPECT_EQ(export_stem(photo), stem) << path;
    }
    // photo.path is still the last case, so the stem is "foto.jpg", and sanitising turns its dot
    // into '_'.
    EXPECT_EQ(export_file_name(3, export_stem(photo)), "0003_foto_jpg_LU.jpg");
}

// The export commands as the page calls them, on a real database and real
// image files.
class ExportCommand : public testing::CommandCalls {
  protected:
    void SetUp() override {
        auto opened = open_database(app);
        ASSERT_TRUE(opened.has_value()) << opened.error();
        db = std::move(*opened);
        // p1 gets empty settings "{}". plain is where its first "new" export lands.
        add_project("p1", "Ensaio 01", "{}");
        fs::create_directories(shoot);
        fs::create_directories(destination);
    }

    void add_project(const std::string& id, const std::string& name, const std::string& settings) {
        auto added = db.run(
            "INSERT INTO projects (id, name, client, status, created_at, manual_settings)"
            " VALUES (?1, ?2, 'Cliente', 'ready', '1', ?3)",
            id, name, settings);
        ASSERT_TRUE(added.has_value()) << added.error();
    }

    // A catalogued photo; its file is written when bytes are given.
    fs::path add_photo(const std::string& relative, const std::vector<std::uint8_t>* bytes,
                       const std::string& status = "unreviewed", bool previewable = true,
                       const std::string& project = "p1") {
        const fs::path path = shoot / relative;
        if (bytes) {
            fs::create_directories(path.parent_path());
            testing::write_file(path, *bytes);
        }
        const std::string ext = ascii_lower(path.extension().string().substr(1));
        auto added = db.run(
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status,"
            " imported_at) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, '1')",
            project, path.filename().string(), path.string(), ext, std::int64_t{previewable}, status);
        EXPECT_TRUE(added.has_value()) << added.error();
        return path;
    }

    json payload(const std::string& mode = "new", bool only_selected = false) {
        // The payload shape the page sends for one export.
        return {{"payload", {{"projectId", "p1"}, {"onlySelected", only_selected}, {"outputMode", mode}}}};
    }

    json export_ok(json args) {
        // Queues the destination as the answer to the next folder dialog. Without a queued answer
        // the command reports the export as cancelled.
        app.answer_folder(destination);
        const CommandAnswer answer = call("export_project_photos", std::move(args));
        EXPECT_TRUE(answer.ok) << answer.json;
        return json::parse(answer.json);
    }

    std::string export_error(json args, bool answer_dialog = true) {
        // answer_dialog is false for cases that must fail before any dialog is shown, or that test
        // cancelling.
        if (answer_dialog) app.answer_folder(destination);
        const CommandAnswer answer = call("export_project_photos", std::move(args));
        EXPECT_FALSE(answer.ok) << answer.json;
        return json::parse(answer.json).get<std::string>();
    }

    std::vector<json> progress_events() const {
        std::vector<json> out;
        for (const auto& e : app.events()) {
            // Every recorded event must be a progress event. Payloads are kept in the order they
            // were sent.
            EXPECT_EQ(e.name, "lu-export-progress");
            out.push_back(json::parse(e.payload));
        }
        return out;
    }

    static std::vector<std::string> file_names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Sorted, because directory_iterator gives no fixed order.
        std::sort(names.begin(), names.end());
        return names;
    }

    sql::Connection db;
    const fs::path shoot = app.root() / "shoot";
    const fs::path destination = app.root() / "exports";
    const fs::path plain = destination / "Ensaio_01_LU_EXPORT";
    const std::vector<std::uint8_t> jpeg = testing::encode_jpeg_file(testing::photo_like_image(48, 32, 1));
    const std::vector<std::uint8_t> png =
        testing::encode_png_file(testing::photo_like_image(20, 30, 2), testing::PngLayout::rgba8);
};

TEST_F(ExportCommand, NothingToExportAnswersBeforeAnyDialog) {
    // A photo that is not previewable, and with onlySelected a rejected one, leave nothing to
    // export. The command answers that before asking for a folder, sends no events and writes no
    // files.
    add_photo("raw.nef", &jpeg, "selected", false);
    EXPECT_EQ(export_error(payload(), false), "Nenhuma foto compativel encontrada para exportar.");
    add_photo("a.jpg", &jpeg, "rejected");
    EXPECT_EQ(export_error(payload("new", true), false), "Nenhuma foto compativel encontrada para exportar.");
    EXPECT_TRUE(app.dialogs().empty());
    EXPECT_TRUE(app.events().empty());
    EXPECT_TRUE(fs::is_empty(destination));

    EXPECT_EQ(export_error({{"payload", {{"projectId", "nope"}, {"onlySelected", false}, {"outputMode", "new"}}}}),
              "Projeto nao encontrado.");
}

TEST_F(ExportCommand, CancellingTheFolderDialogCreatesNothing) {
    add_photo("a.jpg", &jpeg);
    // With no queued answer the single dialog counts as cancelled, and nothing is created.
    EXPECT_EQ(export_error(payload(), false), "Exportacao cancelada.");
    ASSERT_EQ(app.dialogs().size(), 1u);
    EXPECT_EQ(app.dialogs()[0].title, "Selecionar pasta para exportacao");
    EXPECT_TRUE(app.events().empty());
    EXPECT_TRUE(fs::is_empty(destination));
}

TEST_F(ExportCommand, OneFailingPhotoIsCountedAndTheOthersAreWritten) {
    add_photo("a.jpg", &jpeg);
    add_photo("b.png", &png);
    const std::vector<std::uint8_t> gif = testing::gif_file();
    // Files are numbered by position in the source list, so a and b become 0001 and 0002. The
    // skipped gif's reason goes to stderr as "<path>: <message>".
    const fs::path skipped = add_photo("c.gif", &gif);  // previewable but never exportable

    ::testing::internal::CaptureStderr();
    const json result = export_ok(payload());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), skipped.string() + ": Formato ainda nao exportavel.\n");
    EXPECT_EQ(result,
              (json{{"outputFolder", plain.string()}, {"sourceTotal", 3}, {"exportedTotal", 2}, {"skippedTotal", 1}}));
    EXPECT_EQ(file_names(plain), (std::vector<std::string>{"0001_a_LU.jpg", "0002_b_LU.jpg"}));
    // The 20-pixel-wide PNG keeps its width when written as JPEG.
    EXPECT_EQ(testing::decode_jpeg_file(plain / "0002_b_LU.jpg").width, 20u);

    // status, processed, exported, skipped
    const std::vector<std::tuple<std::string, int, int, int>> expected = {{"preparing", 0, 0, 0},
                                                                          {"exporting", 1, 1, 0},
                                                                          {"exporting", 2, 2, 0},
                                                                          {"exporting", 3, 2, 1},
                                                                          {"done", 3, 2, 1}};
    const std::vector<json> events = progress_events();
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& [status, processed, exported, skipped] = expected[i];
        EXPECT_EQ(events[i], (json{{"projectId", "p1"},
                                   {"outputFolder", plain.string()},
                                   {"sourceTotal", 3},
                                   {"processedTotal", processed},
                                   {"exportedTotal", exported},
                                   {"skippedTotal", skipped},
                                   {"status", status}}))
            << i;
    }

    // The history row stores the totals, the mode, and the scope "all" because onlySelected was
    // false.
    EXPECT_EQ(scalar_text(db,
                          "SELECT project_id || '|' || output_folder || '|' || source_total || '|' || exported_total"
                          " || '|' || skipped_total || '|' || output_mode || '|' || export_scope FROM export_history"),
              "p1|" + plain.string() + "|3|2|1|new|all");
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM export_history"), 1);
}

TEST_F(ExportCommand, ChoosesTheExportFolderByModeAndWhatIsThere) {
    add_photo("a.jpg", &jpeg);
    const std::regex timestamped(".*/Ensaio_01_LU_EXPORT_[0-9]{13}");
    auto folder_of = [&](const json& args) { return export_ok(args)["outputFolder"].get<std::string>(); };

    // The first "new" export takes plain. After that plain exists, so "new" takes a sibling with a
    // 13-digit suffix. The mode is compared exactly, so "Update" and " update" behave like "new".
    EXPECT_EQ(folder_of(payload("new")), plain.string());                      // fresh: plain
    EXPECT_TRUE(std::regex_match(folder_of(payload("new")), timestamped));     // taken by a folder
    EXPECT_TRUE(std::regex_match(folder_of(payload("Update")), timestamped));  // only "update" exactly
    EXPECT_TRUE(std::regex_match(folder_of(payload(" update")), timestamped));

    testing::write_file(plain / "0005_old_LU.jpg", {1, 2, 3});
    testing::write_file(plain / "0001_a_LU.jpg", {1, 2, 3});
    // "update" reuses plain: files with the same name are overwritten and other files are left
    // alone.
    EXPECT_EQ(folder_of(payload("update")), plain.string());  // reused
    EXPECT_EQ(file_names(plain), (std::vector<std::string>{"0001_a_LU.jpg", "0005_old_LU.jpg"}));
    EXPECT_GT(fs::file_size(plain / "0001_a_LU.jpg"), 3u);  // overwritten

    fs::remove_all(plain);
    EXPECT_EQ(folder_of(payload("update")), plain.string());  // created when missing

    fs::remove_all(plain);
    // When plain is a regular file, "new" still gets a suffixed folder, but "update" fails to
    // create its folder.
    testing::write_file(plain, {0});  // taken by a file
    EXPECT_TRUE(std::regex_match(folder_of(payload("new")), timestamped));
    const std::string error = export_error(payload("update"));
    EXPECT_EQ(error.rfind("Nao consegui criar a pasta de exportacao: ", 0), 0u) << error;
}

TEST_F(ExportCommand, NamesFollowTheProjectAndThePositions) {
    // Non-ASCII characters and the space become '_', and trimming the ends leaves "gua". Two
    // photos named x.jpg in different subfolders still get separate names by position.
    add_project("p2", "\xC3\x81gua \xC3\xA9", "{}");
    add_photo("day1/x.jpg", &jpeg, "unreviewed", true, "p2");
    add_photo("day2/x.jpg", &jpeg, "unreviewed", true, "p2");
    const json result = export_ok({{"payload", {{"projectId", "p2"}, {"onlySelected", false}, {"outputMode", "new"}}}});
    const fs::path folder = destination / "gua_LU_EXPORT";
    EXPECT_EQ(result["outputFolder"], folder.string());
    EXPECT_EQ(file_names(folder), (std::vector<std::string>{"0001_x_LU.jpg", "0002_x_LU.jpg"}));

    // " _ " sanitises to nothing, so the folder uses the "exportacao" fallback.
    add_project("p3", " _ ", "{}");
    add_photo("y.jpg", &jpeg, "unreviewed", true, "p3");
    export_ok({{"payload", {{"projectId", "p3"}, {"onlySelected", false}, {"outputMode", "new"}}}});
    EXPECT_TRUE(fs::exists(destination / "exportacao_LU_EXPORT" / "0001_y_LU.jpg"));
}

TEST_F(ExportCommand, StoresTheScopeAsSentOrFromOnlySelected) {
    add_photo("a.jpg", &jpeg, "selected");
    // An exportScope string is stored as sent, even when empty and whatever onlySelected says.
    // When the key is absent or null, the scope follows onlySelected. An unknown mode such as "x"
    // still exports.
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"projectId", "p1"}, {"onlySelected", true}, {"outputMode", "new"}}, "selected"},
        {{{"projectId", "p1"}, {"onlySelected", false}, {"outputMode", "new"}}, "all"},
        {{{"projectId", "p1"}, {"onlySelected", false}, {"outputMode", "new"}, {"exportScope", nullptr}}, "all"},
        {{{"projectId", "p1"}, {"onlySelected", true}, {"outputMode", "x"}, {"exportScope", ""}}, ""},
        {{{"projectId", "p1"}, {"onlySelected", false}, {"outputMode", "new"}, {"exportScope", "selected"}},
         "selected"},
    };
    for (const auto& [args, scope] : cases) {
        execute(db, "DELETE FROM export_history");
        export_ok({{"payload", args}});
        EXPECT_EQ(scalar_text(db, "SELECT export_scope FROM export_history"), scope) << args.dump();
    }
}

TEST_F(ExportCommand, RendersWithTheClampedProjectSettings) {
    add_project("dark", "Dark", R"({"exposure":-1000})");  // clamps to -100: brightness 0.45
    const std::vector<std::uint8_t> grey =
        testing::encode_png_file(testing::solid_image(16, 16, 200, 200, 200), testing::PngLayout::rgb8);
    add_photo("g.png", &grey, "unreviewed", true, "dark");
    const json result =
        export_ok({{"payload", {{"projectId", "dark"}, {"onlySelected", false}, {"outputMode", "new"}}}});
    const auto p =
        testing::decode_jpeg_file(fs::path(result["outputFolder"].get<std::string>()) / "0001_g_LU.jpg").pixel(8, 8);
    // The grey level 200 × 0.45 gives 90, with a margin for JPEG loss.
    EXPECT_NEAR(p[0], 90, 2);
}

TEST_F(ExportCommand, WorkersWriteTheSameFilesAsOneAtATime) {
    // Photos of several sizes and orientations, and some that fail, in one export.
    std::vector<std::pair<Photo, fs::path>> expected;
    // Sizes grow by 13 × 7 pixels per step. i = 1, 6, 11, 16, 21 get an EXIF orientation, and i =
    // 3, 10, 17 are truncated to a third, which gives exactly the three skips expected below.
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(100 + i);
        std::vector<std::uint8_t> bytes =
            testing::encode_jpeg_file(testing::photo_like_image(40 + 13 * i, 30 + 7 * i, i));
        if (i % 5 == 1) bytes = testing::with_exif_orientation(bytes, 1 + i % 8);
        if (i % 7 == 3) bytes.resize(bytes.size() / 3);
        const fs::path path = add_photo(name + ".jpg", &bytes);
        expected.push_back({Photo{name + ".jpg", path.string(), "jpg"}, plain / export_file_name(i + 1, name)});
    }
    // These stored settings must match the ManualEditSettings built below for the single renders.
    execute(db, R"(UPDATE projects SET manual_settings = '{"contrast":30,"vignette":40,"temperature":-20}')");
    const json result = export_ok(payload());
    EXPECT_EQ(result["skippedTotal"], 3);

    const fs::path alone = app.root() / "alone.jpg";
    ManualEditSettings settings = default_manual_settings();
    settings.contrast = 30, settings.vignette = 40, settings.temperature = -20;
    // Each photo is rendered again serially. A target must exist exactly when that render
    // succeeds, and must match it byte for byte, so parallel workers do not change the output.
    for (const auto& [photo, target] : expected) {
        const bool ok = render_export_photo(photo, settings, alone).has_value();
        ASSERT_EQ(fs::exists(target), ok) << target;
        if (ok) EXPECT_EQ(testing::read_file(target), testing::read_file(alone)) << target;
    }
    const std::vector<json> events = progress_events();
    // 24 "exporting" events plus "preparing" and "done". processedTotal rises by one per event
    // even with several workers.
    ASSERT_EQ(events.size(), 26u);
    for (std::size_t j = 1; j <= 24; ++j) EXPECT_EQ(events[j]["processedTotal"], j);
}

TEST_F(ExportCommand, AFailedHistoryInsertKeepsTheFilesAndEvents) {
    add_photo("a.jpg", &jpeg);
    execute(db, "CREATE TRIGGER no_history BEFORE INSERT ON export_history BEGIN SELECT RAISE(ABORT, 'blocked'); END");
    // The files are already written when the history insert fails, and the three events
    // (preparing, exporting, done) have already been sent.
    EXPECT_EQ(export_error(payload()), "Nao consegui salvar o historico da exportacao: blocked");
    EXPECT_TRUE(fs::exists(plain / "0001_a_LU.jpg"));
    EXPECT_EQ(app.events().size(), 3u);
}

TEST_F(ExportCommand, APipeInPlaceOfAPhotoIsSkippedWithoutWaiting) {
    add_photo("a.jpg", &jpeg);
    const fs::path pipe = add_photo("b.jpg", nullptr);
    // A FIFO opened normally for reading waits for a writer. The export skips it instead, and c
    // keeps its position 0003.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    add_photo("c.png", &png);
    const json result = export_ok(payload());
    EXPECT_EQ(result["exportedTotal"], 2);
    EXPECT_EQ(result["skippedTotal"], 1);
    EXPECT_EQ(file_names(plain), (std::vector<std::string>{"0001_a_LU.jpg", "0003_c_LU.jpg"}));
    EXPECT_EQ(progress_events().back()["status"], "done");
}

TEST_F(ExportCommand, TheNextExportRemovesLeftoverTemporaryFilesAndNothingElse) {
    add_photo("a.jpg", &jpeg);
    const std::vector<std::string> leftovers = {".lu-export-123-456.tmp", ".lu-export-1-1.tmp"};
    // Only regular files named exactly ".lu-export-<digits>-<digits>.tmp" are removed. Extra
    // suffixes, letters, an empty number or a missing leading dot keep a file.
    const std::vector<std::string> others = {
        ".lu-export-123-456.tmp.bak", ".lu-export-12a-4.tmp", ".lu-export--4.tmp", "lu-export-1-2.tmp",
        ".lu-export-1-2.tmpx",        "0007_b_LU.jpg",        "notes.txt"};
    fs::create_directories(plain);
    for (const auto& name : leftovers) testing::write_file(plain / name, {1, 2});
    for (const auto& name : others) testing::write_file(plain / name, {3});
    // A directory and a symlink with a matching name also stay, and the symlink's target keeps its
    // content.
    fs::create_directories(plain / ".lu-export-9-9.tmp");  // not a file
    fs::create_symlink(plain / "notes.txt", plain / ".lu-export-8-8.tmp");

    export_ok(payload("update"));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {"0001_a_LU.jpg", ".lu-export-9-9.tmp", ".lu-export-8-8.tmp"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file_names(plain), expected);
    EXPECT_EQ(testing::read_file(plain / "notes.txt"), std::vector<std::uint8_t>{3});
}

TEST_F(ExportCommand, AFreshExportRemovesLeftoversOfTheProjectsEarlierExportFoldersThere) {
    add_photo("a.jpg", &jpeg);
    const fs::path earlier = destination / "Ensaio_01_LU_EXPORT_1765872000123";
    const fs::path linked = destination / "Ensaio_01_LU_EXPORT_1765872000124";
    const std::vector<fs::path> others = {destination / "Ensaio_01_LU_EXPORT_x", destination / "Ensaio_01_LU_EXPORT_",
                                          destination / "Outro_LU_EXPORT", destination / "elsewhere"};
    // A "new" export clears leftovers in the project's folders named with "_LU_EXPORT" plus an
    // optional "_" and digits. The "_x" and bare "_" folders, other projects' folders and
    // unrelated folders keep theirs.
    for (const auto& folder : {earlier, plain, others[0], others[1], others[2], others[3]})
        fs::create_directories(folder);
    for (const auto& folder : others) testing::write_file(folder / ".lu-export-1-1.tmp", {1});
    testing::write_file(earlier / ".lu-export-123-456.tmp", {1});
    testing::write_file(earlier / "0001_a_LU.jpg", {2});
    fs::create_directories(earlier / ".lu-export-9-9.tmp");
    // This link matches the folder pattern, but "elsewhere" keeps its leftover, so the clean-up
    // does not follow the link.
    fs::create_directory_symlink(destination / "elsewhere", linked);
    testing::write_file(plain / ".lu-export-7-7.tmp", {1});  // plain is taken: this export takes a fresh folder

    const json result = export_ok(payload("new"));
    ASSERT_NE(result["outputFolder"], plain.string());
    EXPECT_EQ(file_names(earlier), (std::vector<std::string>{".lu-export-9-9.tmp", "0001_a_LU.jpg"}));
    EXPECT_TRUE(fs::is_empty(plain));
    for (const auto& folder : others) EXPECT_TRUE(fs::exists(folder / ".lu-export-1-1.tmp")) << folder;
}

// A temporary file that a live export is writing, in this process or
// another: it holds an exclusive lock on it, as every writer does.
class HeldTempFile {
  public:
    // Takes a non-blocking exclusive flock, so the EXPECT fails if another holder already has it.
    // The lock lasts until the destructor closes the descriptor, and copying is deleted so one
    // descriptor is never closed twice.
    explicit HeldTempFile(const fs::path& path) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldTempFile() { ::close(fd_); }
    HeldTempFile(const HeldTempFile&) = delete;
    HeldTempFile& operator=(const HeldTempFile&) = delete;

  private:
    int fd_;
};

TEST_F(ExportCommand, AnotherExportsCleanUpLeavesTheTemporaryFilesBeingWritten) {
    add_photo("a.jpg", &jpeg);
    const fs::path earlier = destination / "Ensaio_01_LU_EXPORT_1765872000123";
    fs::create_directories(earlier);
    fs::create_directories(plain);
    const std::vector<fs::path> held_paths = {earlier / ".lu-export-5-5.tmp", plain / ".lu-export-6-6.tmp"};
    const fs::path abandoned = earlier / ".lu-export-1-1.tmp";
    testing::write_file(abandoned, {1});
    {
        std::vector<std::unique_ptr<HeldTempFile>> held;
        for (const fs::path& path : held_paths) held.push_back(std::make_unique<HeldTempFile>(path));
        // Both the "new" export, which cleans the earlier folders, and the "update" export, which
        // cleans plain, must leave the locked files in place.
        export_ok(payload("new"));
        export_ok(payload("update"));
        for (const fs::path& path : held_paths) EXPECT_TRUE(fs::exists(path)) << path;
        // The unlocked file in the earlier folder counts as a leftover and is removed.
        EXPECT_FALSE(fs::exists(abandoned));
    }
    // Once their writer has let go they are leftovers like any other.
    export_ok(payload("update"));
    for (const fs::path& path : held_paths) EXPECT_FALSE(fs::exists(path)) << path;
}

TEST_F(ExportCommand, AnExportLosesNoPhotoToACleanUpRunningInAnotherProcess) {
    // The clean-up runs over and over in a child while this process writes
    // files large enough to be caught in the middle.
    const pid_t cleaner = ::fork();
    // The child never returns to the test runner: it loops until it is killed below.
    ASSERT_GE(cleaner, 0);
    if (cleaner == 0) {
        while (true) remove_leftover_export_files(plain);
    }
    fs::create_directories(plain);
    // 150 files of 1 << 20 = 1048576 bytes each. None may fail, and all must remain, so a file
    // that is still being written is never removed under its writer.
    const std::vector<std::uint8_t> bytes(1 << 20, 7);
    int failed = 0;
    for (int i = 0; i < 150; ++i) {
        const auto written = write_export_file(plain / ("f" + std::to_string(i)), bytes);
        if (!written) ++failed;
    }
    ::kill(cleaner, SIGKILL);
    // Reaping the killed child keeps it from outliving the test.
    ASSERT_EQ(::waitpid(cleaner, nullptr, 0), cleaner);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(file_names(plain).size(), 150u);
}

TEST_F(ExportCommand, TwoProcessesExportingTheSameProjectIntoOneFolderLoseNoPhoto) {
    // A second project of the same name exports over and over into the same
    // destination from a child process (a second instance of the program),
    // each time clearing the leftovers of this project's export folders.
    add_project("p2", "Ensaio 01", "{}");
    add_photo("other/z.jpg", &jpeg, "unreviewed", true, "p2");
    const auto big = testing::encode_jpeg_file(testing::photo_like_image(1200, 800, 3));
    const std::size_t count = 48;
    for (std::size_t i = 0; i < count; ++i) add_photo("p" + std::to_string(100 + i) + ".jpg", &big);
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        const json other = {{"payload", {{"projectId", "p2"}, {"onlySelected", false}, {"outputMode", "new"}}}};
        while (true) {
            app.answer_folder(destination);
            (void)command_handler(app, "export_project_photos", CommandArguments(other));
        }
    }
    // Gives the child time to start exporting before this export begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const json result = export_ok(payload("update"));
    ::kill(second, SIGKILL);
    ASSERT_EQ(::waitpid(second, nullptr, 0), second);
    // All 48 large photos are exported and none is skipped, despite the other process's clean-ups.
    EXPECT_EQ(result["exportedTotal"], count);
    EXPECT_EQ(result["skippedTotal"], 0);
}

// Whether a JPEG file decodes completely, every warning counted as a failure.
bool whole_jpeg(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = testing::read_file(path);
    const auto info = read_image_header(ImageFormat::jpeg, bytes);
    if (!info) return false;
    // Four bytes per pixel, sized from the header's width and height.
    std::vector<std::uint8_t> rgba(info->width * info->height * 4);
    return decode_image(ImageFormat::jpeg, bytes, *info, rgba.data()).has_value();
}

TEST_F(ExportCommand, AKilledUpdateLeavesOnlyWholeFilesUnderTheFinalNames) {
    std::vector<Photo> sources;
    for (int i = 0; i < 12; ++i) {
        const auto bytes = testing::encode_jpeg_file(testing::photo_like_image(320, 240, 10 + i));
        Photo photo;
        photo.path = add_photo("p" + std::to_string(10 + i) + ".jpg", &bytes).string();
        photo.extension = "jpg";
        sources.push_back(photo);
    }
    auto final_name = [&](std::size_t i) { return plain / export_file_name(i + 1, export_stem(sources[i])); };
    const auto started = std::chrono::steady_clock::now();
    // The first export's duration sets the range of kill delays below.
    export_ok(payload("update"));
    const auto duration = std::chrono::steady_clock::now() - started;
    std::vector<std::vector<std::uint8_t>> earlier, later;
    for (std::size_t i = 0; i < sources.size(); ++i) earlier.push_back(testing::read_file(final_name(i)));

    // The next export renders differently, so every name must hold one whole
    // version or the other.
    execute(db, R"(UPDATE projects SET manual_settings = '{"exposure":40}')");
    ManualEditSettings settings = default_manual_settings();
    settings.exposure = 40;
    const fs::path alone = app.root() / "alone.jpg";
    for (const Photo& source : sources) {
        ASSERT_TRUE(render_export_photo(source, settings, alone));
        later.push_back(testing::read_file(alone));
    }

    // Fixed seed, so the kill delays repeat from run to run.
    std::mt19937 random(7);
    for (int kill = 0; kill < 4; ++kill) {
        // Queued before the fork, so the child inherits the folder answer.
        app.answer_folder(destination);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // _exit leaves the child without running exit handlers or static destructors inherited
            // from the test process.
            const auto answer = command_handler(app, "export_project_photos", CommandArguments(payload("update")));
            ::_exit(answer && answer->ok ? 0 : 1);
        }
        // Kills somewhere between 10% and 110% of a full export's duration, so some rounds land in
        // the middle and some after the end.
        std::this_thread::sleep_for(duration * std::uniform_real_distribution<double>(0.1, 1.1)(random));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::vector<std::uint8_t> bytes = testing::read_file(final_name(i));
            // Each final name must hold one whole version, earlier or later, and must decode
            // without any warning.
            EXPECT_TRUE(bytes == earlier[i] || bytes == later[i]) << "kill " << kill << ": " << final_name(i);
            EXPECT_TRUE(whole_jpeg(final_name(i))) << final_name(i);
        }
    }

    // A full export afterwards writes every later version and leaves no temporary name behind.
    export_ok(payload("update"));
    for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(testing::read_file(final_name(i)), later[i]);
    for (const std::string& name : file_names(plain)) EXPECT_FALSE(is_export_temp_name(name)) << name;
}

class ExportHistory : public ExportCommand {
  protected:
    void add_history(const std::string& id, const std::string& created_at, std::int64_t skipped = 0) {
        // Fills every column of a p1 row by position, with totals 2 and 1, so only the id, skipped
        // count and created_at vary.
        auto added = db.run("INSERT INTO export_history VALUES (?1, 'p1', '/out', 2, 1, ?2, 'new', 'all', ?3)", id,
                            skipped, created_at);
        ASSERT_TRUE(added.has_value()) << added.error();
    }
    std::vector<std::string> listed_ids() {
        const CommandAnswer answer = call("list_export_history", {{"projectId", "p1"}});
        EXPECT_TRUE(answer.ok) << answer.json;
        std::vector<std::string> ids;
        for (const json& entry : json::parse(answer.json)) ids.push_back(entry["id"]);
        return ids;
    }
};

TEST_F(ExportHistory, ListsTheNewestTwelveInNumericOrder) {
    EXPECT_TRUE(listed_ids().empty());
    // created_at is text. The order is numeric, though: "999" comes after "1011", where text order
    // would put it first. Only twelve rows are listed, so "oldest" (5) is dropped.
    for (int i = 1; i <= 11; ++i) add_history("h" + std::to_string(i), std::to_string(1000 + i));
    add_history("nines", "999");
    add_history("oldest", "5");
    EXPECT_EQ(listed_ids(),
              (std::vector<std::string>{"h11", "h10", "h9", "h8", "h7", "h6", "h5", "h4", "h3", "h2", "h1", "nines"}));

    const CommandAnswer answer = call("list_export_history", {{"projectId", "p1"}});
    // Each entry's keys are in camelCase, with the stored values unchanged.
    EXPECT_EQ(json::parse(answer.json)[0], (json{{"id", "h11"},
                                                 {"projectId", "p1"},
                                                 {"outputFolder", "/out"},
                                                 {"sourceTotal", 2},
                                                 {"exportedTotal", 1},
                                                 {"skippedTotal", 0},
                                                 {"outputMode", "new"},
                                                 {"exportScope", "all"},
                                                 {"createdAt", "1011"}}));
}

TEST_F(ExportHistory, AnExportAddsOneRowAndBadRowsFailTheList) {
    add_photo("a.jpg", &jpeg);
    export_ok(payload());
    EXPECT_EQ(listed_ids().size(), 1u);

    const CommandAnswer unknown = call("list_export_history", {{"projectId", "nope"}});
    // An unknown project answers the not-found text as a JSON string.
    EXPECT_EQ(unknown.json, "\"Projeto nao encontrado.\"");

    // A negative skipped count makes the whole list fail with the row-building prefix, rather than
    // the row being left out.
    add_history("negative", "1", -1);
    const CommandAnswer broken = call("list_export_history", {{"projectId", "p1"}});
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(json::parse(broken.json).get<std::string>().rfind("Nao consegui montar o historico de exportacao: ", 0),
              0u)
        << broken.json;
}

}  // namespace
}  // namespace luia
