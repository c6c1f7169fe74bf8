/*
 * Tests the photo library: normalize_selection_status, photo_filter_conditions, which builds a
 * WHERE text with its bound parameters, query_photos, and the commands get_project_photos,
 * query_project_photos and update_photo_selection. Rows are mostly inserted directly, after which
 * recount_photos brings the kept counts back in line with them. The filter cases show that search,
 * extension and status narrow only the page and filteredTotal while totals and extension counts
 * stay project-wide. plain_library rebuilds the same answer from direct SQL so large mixed data
 * can be compared, and the kept-count test checks the stored counts against a grouped recount
 * after each kind of write.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "catalogue/photo_query.h"
#include "photo_command_fixture.h"

namespace luia {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::execute;
using testing::scalar;
using testing::scalar_text;
using testing::write_file;

// Only "selected" or "rejected", exact in case once surrounding space is trimmed, keep their word;
// every other text, empty included, becomes "unreviewed".
TEST(NormalizeSelectionStatus, OnlyTheExactTrimmedWordsCount) {
    const std::pair<std::string, std::string> cases[] = {
        {"selected", "selected"},       {"rejected", "rejected"},
        {" \t rejected\n", "rejected"}, {"\xE3\x80\x80selected", "selected"},  // ideographic space
        {"Selected", "unreviewed"},     {"REJECTED", "unreviewed"},
        {"all", "unreviewed"},          {"", "unreviewed"},
        {"unreviewed", "unreviewed"},   {"sel ected", "unreviewed"},
    };
    for (const auto& [text, status] : cases) EXPECT_EQ(normalize_selection_status(text), status) << '"' << text << '"';
}

// The project id is always the first condition and parameter; each active filter appends one
// condition and one parameter, in the order search, extension, status.
TEST(PhotoFilterConditions, EachActiveFilterAddsOneBoundCondition) {
    struct Case {
        std::string search, extension, status;
        std::string conditions;
        std::vector<std::string> parameters;  // after the project id
    };
    // Extension "all" matches after trim and case fold (" ALL " adds nothing), but status "all"
    // matches only exactly: " all" and "ALL" go through normalisation and filter on "unreviewed".
    // The search is trimmed and wrapped in %, and its text, quote and dashes included, is bound as
    // a parameter rather than placed in the SQL.
    const Case cases[] = {
        {"", "all", "all", "project_id = ?", {}},
        {"  ", "", " \t", "project_id = ?", {}},
        {" img ", "all", "all", "project_id = ? AND name LIKE ?", {"%img%"}},
        {"50%_'; --", "all", "all", "project_id = ? AND name LIKE ?", {"%50%_'; --%"}},
        {"", " JPG ", "all", "project_id = ? AND extension = ?", {"jpg"}},
        {"", " ALL ", "all", "project_id = ?", {}},
        {"", "all", " all", "project_id = ? AND selection_status = ?", {"unreviewed"}},
        {"", "all", "ALL", "project_id = ? AND selection_status = ?", {"unreviewed"}},
        {"", "all", "Selected", "project_id = ? AND selection_status = ?", {"unreviewed"}},
        {"", "all", " rejected ", "project_id = ? AND selection_status = ?", {"rejected"}},
        {"a",
         "nef",
         "selected",
         "project_id = ? AND name LIKE ? AND extension = ? AND selection_status = ?",
         {"%a%", "nef", "selected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.search + "][" + c.extension + "][" + c.status + "]");
        const PhotoFilterConditions built = photo_filter_conditions("p1", c.search, c.extension, c.status);
        EXPECT_EQ(built.text, c.conditions);
        std::vector<QueryParameter> expected{std::string("p1")};
        for (const auto& parameter : c.parameters) expected.emplace_back(parameter);
        EXPECT_EQ(built.parameters, expected);
    }
}

// Commands against rows written straight into the table, with the project id fixed to "p1" for
// queries.
class LibraryCommands : public testing::PhotoCommandTest {
  protected:
    // Photos given as "name status extension"; paths are unique per name.
    void add_photos(const std::string& project,
                    const std::vector<std::tuple<std::string, std::string, std::string>>& photos) {
        // One transaction for all inserts; each path is "/shoot/<project>/<name>" and only jpg or
        // png rows are previewable.
        execute(db(), "BEGIN");
        for (const auto& [name, status, extension] : photos) {
            auto added = db().run(
                "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status, "
                "imported_at) VALUES (?1, ?2, ?3, ?4, 1, ?5, ?6, '1')",
                project, name, "/shoot/" + project + "/" + name, extension,
                std::int64_t{extension == "jpg" || extension == "png"}, status);
            ASSERT_TRUE(added.has_value()) << added.error();
        }
        execute(db(), "COMMIT");
        // The rows bypassed the commands, so the kept counts are rebuilt to match them before any
        // command runs.
        testing::recount_photos(db());
    }

    json query(const std::string& search, const std::string& extension, const std::string& status) {
        return ok(
            "query_project_photos",
            {{"projectId", "p1"}, {"searchTerm", search}, {"extensionFilter", extension}, {"statusFilter", status}});
    }
};

// A project with no photos answers its folder text and zeros; the check is on the exact serialized
// string, so key order counts too. A NULL folder answers "".
TEST_F(LibraryCommands, ProjectWithoutPhotosAnswersItsFolderAndZeros) {
    add_project("p1");
    auto empty = command_handler(app, "get_project_photos", CommandArguments(json{{"projectId", "p1"}}));
    ASSERT_TRUE(empty.has_value() && empty->ok);
    EXPECT_EQ(empty->json,
              R"({"folderPath":"","total":0,"filteredTotal":0,"skipped":0,"previewableTotal":0,"rawTotal":0,)"
              R"("unreviewedTotal":0,"selectedTotal":0,"rejectedTotal":0,"extensionCounts":[],"photos":[]})");
    execute(db(), "UPDATE projects SET folder_path = '/saved' WHERE id = 'p1'");
    EXPECT_EQ(ok("get_project_photos", {{"projectId", "p1"}})["folderPath"], "/saved");
    EXPECT_EQ(error("get_project_photos", {{"projectId", "nobody"}}), "Projeto nao encontrado.");
    EXPECT_EQ(error("query_project_photos",
                    {{"projectId", "nobody"}, {"searchTerm", ""}, {"extensionFilter", ""}, {"statusFilter", ""}}),
              "Projeto nao encontrado.");
}

// Inserted in reverse so the name order is not just the insert order; p2's "AAA.jpg" would sort
// first if the page were not limited to p1.
TEST_F(LibraryCommands, ThreeHundredPhotosAnswerTheFirst240ByName) {
    add_project("p1");
    add_project("p2");
    std::vector<std::tuple<std::string, std::string, std::string>> photos;
    for (int i = 299; i >= 0; --i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%03d.jpg", i);
        photos.emplace_back(name, "unreviewed", "jpg");
    }
    add_photos("p1", photos);
    add_photos("p2", {{"AAA.jpg", "unreviewed", "jpg"}});
    const json library = ok("get_project_photos", {{"projectId", "p1"}});
    EXPECT_EQ(library["total"], 300);
    EXPECT_EQ(library["filteredTotal"], 300);
    ASSERT_EQ(library["photos"].size(), 240u);
    EXPECT_EQ(library["photos"][0]["name"], "IMG_000.jpg");
    EXPECT_EQ(library["photos"][239]["name"], "IMG_239.jpg");
}

TEST_F(LibraryCommands, FiltersNarrowThePageButNotTheProjectCounts) {
    add_project("p1");
    // "odd" is a stored status outside the three words, so it is counted in no status total.
    add_photos("p1", {{"IMG_1.jpg", "selected", "jpg"},
                      {"img_2.JPG.png", "rejected", "png"},
                      {"Studio.nef", "unreviewed", "nef"},
                      {"a_b%.nef", "unreviewed", "nef"},
                      {"imgx.jpg", "odd", "jpg"}});
    struct Case {
        std::string search, extension, status;
        std::vector<std::string> names;
    };
    // Search matches ignore case and % and _ act as wildcards: "_" and "%" match all five, and
    // "g_" matches IMG_1.jpg, img_2.JPG.png and imgx.jpg but not Studio.nef. " JPG " filters on
    // the extension column, so img_2.JPG.png, whose extension is png, is left out.
    const Case cases[] = {
        {"", "all", "all", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {" img ", "all", "all", {"IMG_1.jpg", "img_2.JPG.png", "imgx.jpg"}},
        {"_", "all", "all", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {"%", "all", "all", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {"g_", "all", "all", {"IMG_1.jpg", "img_2.JPG.png", "imgx.jpg"}},
        {"nothing", "all", "all", {}},
        {"", " JPG ", "all", {"IMG_1.jpg", "imgx.jpg"}},
        {"", "ALL", "all", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {"", "", "all", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {"", "tif", "all", {}},
        {"", "all", "  ", {"IMG_1.jpg", "Studio.nef", "a_b%.nef", "img_2.JPG.png", "imgx.jpg"}},
        {"", "all", " all", {"Studio.nef", "a_b%.nef"}},
        {"", "all", "ALL", {"Studio.nef", "a_b%.nef"}},
        {"", "all", "Selected", {"Studio.nef", "a_b%.nef"}},
        {"", "all", "selected", {"IMG_1.jpg"}},
        {"", "all", " rejected ", {"img_2.JPG.png"}},
        {"img", "jpg", "selected", {"IMG_1.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.search + "][" + c.extension + "][" + c.status + "]");
        const json library = query(c.search, c.extension, c.status);
        EXPECT_EQ(names(library), c.names);
        // Below 240 matches the page holds every match, so filteredTotal equals the names listed.
        EXPECT_EQ(library["filteredTotal"], c.names.size());
        // Project-wide, whatever the filters; "odd" counts in no status total.
        EXPECT_EQ(library["total"], 5);
        // previewable is 3 (two jpg and one png) and raw 2 (the two nef files).
        EXPECT_EQ(library["previewableTotal"], 3);
        EXPECT_EQ(library["rawTotal"], 2);
        EXPECT_EQ(library["unreviewedTotal"], 2);
        EXPECT_EQ(library["selectedTotal"], 1);
        EXPECT_EQ(library["rejectedTotal"], 1);
        EXPECT_EQ(
            library["extensionCounts"],
            json::parse(
                R"([{"extension":"jpg","count":2},{"extension":"nef","count":2},{"extension":"png","count":1}])"));
    }
}

// The library as plain queries over the rows give it: GROUP BY counts, a
// COUNT(*) and the page through whatever index the database picks.
json plain_library(sql::Connection& db, const std::string& project, const std::string& search,
                   const std::string& extension, const std::string& status) {
    const PhotoFilterConditions conditions = photo_filter_conditions(project, search, extension, status);
    // Binds each parameter by the type it holds, from index 1, and reads the single count; -1 if
    // no row was read.
    auto number = [&](const std::string& query, const std::vector<QueryParameter>& parameters) {
        auto stmt = db.prepare(query);
        EXPECT_TRUE(stmt.has_value()) << stmt.error();
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const QueryParameter& parameter = parameters[i];
            const int index = static_cast<int>(i + 1);
            EXPECT_TRUE(std::holds_alternative<std::string>(parameter)
                            ? stmt->bind(index, std::get<std::string>(parameter)).has_value()
                            : stmt->bind(index, std::get<std::int64_t>(parameter)).has_value());
        }
        EXPECT_TRUE(stmt->step().value_or(false));
        return stmt->int64(0).value_or(-1);
    };
    const std::vector<QueryParameter> only_project{project};
    const std::string where = " FROM photos WHERE project_id = ?";
    json library;
    // Totals, previewable and status counts use only the project id, so filters never change them.
    library["total"] = number("SELECT COUNT(*)" + where, only_project);
    library["filteredTotal"] = number("SELECT COUNT(*) FROM photos WHERE " + conditions.text, conditions.parameters);
    library["previewableTotal"] = number("SELECT COUNT(*)" + where + " AND previewable <> 0", only_project);
    for (const char* state : {"unreviewed", "selected", "rejected"})
        library[std::string(state) + "Total"] =
            number("SELECT COUNT(*)" + where + " AND selection_status = '" + state + "'", only_project);
    library["extensionCounts"] = json::array();
    // Extension counts are grouped and ordered by extension, the order the command's list is
    // compared in.
    auto groups = db.prepare("SELECT extension, COUNT(*)" + where + " GROUP BY extension ORDER BY extension");
    EXPECT_TRUE(groups.has_value() && groups->bind(1, project).has_value());
    while (groups->step().value_or(false))
        library["extensionCounts"].push_back(
            {{"extension", groups->text(0).value()}, {"count", groups->int64(1).value()}});
    // The page limit is bound as one more parameter; ordering by name then id breaks ties between
    // equal names in different folders.
    std::vector<QueryParameter> page = conditions.parameters;
    page.emplace_back(std::int64_t{240});
    auto photos = query_photos(
        db,
        "SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE " + conditions.text + " ORDER BY name, id LIMIT ?",
        page);
    EXPECT_TRUE(photos.has_value()) << photos.error();
    library["photos"] = json::array();
    // Only paths are compared, which tells apart photos with equal names.
    for (const Photo& photo : photos.value_or(std::vector<Photo>{})) library["photos"].push_back(photo.path);
    return library;
}

TEST_F(LibraryCommands, EveryFilterAnswersWhatPlainQueriesOverTheRowsGive) {
    add_project("p1");
    add_project("p2");
    // 700 photos: equal names in two folders, mixed case, five extensions and
    // every status, plus a few rows of another project.
    const char* extensions[] = {"jpg", "nef", "png", "cr2", "heic"};
    const char* statuses[] = {"unreviewed", "selected", "rejected", "odd"};
    execute(db(), "BEGIN");
    for (int i = 0; i < 700; ++i) {
        char name[32];
        // Names use i % 350 and 350 is a multiple of 5, so i and i + 350 give the same name in
        // card0 and card1: i = 3 and 353 both make "IMG_0003.cr2". Every third number is
        // upper-case, previewable marks jpg and png, and the status pick reaches all four words,
        // "odd" included.
        std::snprintf(name, sizeof name, "%s_%04d.%s", i % 350 % 3 == 0 ? "IMG" : "img", i % 350, extensions[i % 5]);
        auto added = db().run(
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status, "
            "rating, imported_at) VALUES ('p1', ?1, ?2, ?3, ?4, ?5, ?6, ?7, '1')",
            std::string(name), "/shoot/card" + std::to_string(i / 350) + "/" + name, std::string(extensions[i % 5]),
            std::int64_t{i}, std::int64_t{i % 5 == 0 || i % 5 == 2}, std::string(statuses[(i * 7) % 23 % 4]),
            std::int64_t{i % 101});
        ASSERT_TRUE(added.has_value()) << added.error();
    }
    // Two rows of p2, one of them the only tif, check that counts stay per project; COMMIT ends
    // the transaction opened above.
    execute(db(),
            "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, imported_at) "
            "VALUES ('p2', 'IMG_0001.jpg', '/p2/IMG_0001.jpg', 'jpg', 1, 1, '1'), "
            "('p2', 'x.tif', '/p2/x.tif', 'tif', 1, 0, '1'); COMMIT");
    testing::recount_photos(db());
    // Some of it changed through the command, so the kept counts move.
    for (int i = 0; i < 40; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "/shoot/card%d/%s_%04d.%s", i * 17 / 350,
                      i * 17 % 350 % 3 == 0 ? "IMG" : "img", i * 17 % 350, extensions[i * 17 % 5]);
        ok("update_photo_selection",
           {{"payload", {{"projectId", "p1"}, {"path", path}, {"selectionStatus", statuses[i % 3]}, {"rating", i}}}});
    }

    // 7 searches by 4 extensions by 5 statuses make 140 combinations; "tif" exists only in p2 and
    // so matches nothing in p1, and "IMG_00" uses _ as a wildcard.
    for (const char* search : {"", "img", "IMG_00", "_01", "%", "34", "nothing"})
        for (const char* extension : {"all", "jpg", " NEF ", "tif"})
            for (const char* status : {"all", "selected", "rejected", "unreviewed", " all"}) {
                SCOPED_TRACE(std::string("[") + search + "][" + extension + "][" + status + "]");
                const json library = query(search, extension, status);
                const json plain = plain_library(db(), "p1", search, extension, status);
                for (const char* key : {"total", "filteredTotal", "previewableTotal", "unreviewedTotal",
                                        "selectedTotal", "rejectedTotal", "extensionCounts"})
                    EXPECT_EQ(library[key], plain[key]) << key;
                std::vector<std::string> paths;
                for (const auto& photo : library["photos"]) paths.push_back(photo["path"]);
                EXPECT_EQ(json(paths), plain["photos"]);
            }
}

// The kept counts are compared with a grouped recount after imports into two projects, selection
// updates, a rescan with a folder removed, an unlink and a delete.
TEST_F(LibraryCommands, KeptCountsEqualTheRowsAfterEveryKindOfWrite) {
    add_project("p1");
    add_project("p2");
    for (int i = 0; i < 30; ++i)
        write_file(shoot / ("card" + std::to_string(i % 3)) / ("IMG_" + std::to_string(i) + (i % 4 ? ".jpg" : ".NEF")));
    auto check = [&](const std::string& after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(testing::kept_photo_counts(db()), testing::grouped_photo_counts(db()));
    };
    for (const char* project : {"p1", "p2"}) {
        app.answer_folder(shoot);
        ok("import_photo_folder", {{"projectId", project}});
    }
    check("imports");
    for (int i = 0; i < 30; i += 2)
        ok("update_photo_selection", {{"payload",
                                       {{"projectId", "p1"},
                                        {"path", (shoot / ("card" + std::to_string(i % 3)) /
                                                  ("IMG_" + std::to_string(i) + (i % 4 ? ".jpg" : ".NEF")))
                                                     .string()},
                                        {"selectionStatus", i % 3 ? "selected" : "rejected"},
                                        {"rating", i}}}});
    check("selection updates");
    fs::remove_all(shoot / "card1");
    ok("reimport_photo_folder", {{"projectId", "p1"}});
    check("a re-import without a folder");
    ok("unlink_project_folder", {{"projectId", "p1"}});
    check("unlink");
    // After unlinking, p1 has no kept count row left.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM photo_counts WHERE project_id = 'p1'"), 0);
    // The projects are moved to an account made here, since delete_project takes the account id
    // along with the project id.
    execute(db(), "UPDATE projects SET account_id = NULL");
    execute(
        db(),
        "INSERT INTO accounts VALUES ('acc', 'Ana', 'ana', 'h', '1', NULL); UPDATE projects SET account_id = 'acc'");
    ok("delete_project", {{"projectId", "p2"}, {"accountId", "acc"}});
    check("delete");
    // p1 was emptied by the unlink and p2 is deleted, so no kept count row remains.
    EXPECT_EQ(scalar(db(), "SELECT COUNT(*) FROM photo_counts"), 0);
}

TEST_F(LibraryCommands, SelectionUpdateNormalisesClampsAndAnswersTheStoredPhoto) {
    add_project("p1");
    add_photos("p1", {{"a.jpg", "unreviewed", "jpg"}});
    const std::string path = "/shoot/p1/a.jpg";
    struct Case {
        std::string status;
        std::int64_t rating;
        std::string stored_status;
        std::int64_t stored_rating;
    };
    // Status is normalised as normalize_selection_status does and rating is held to 0..100: 250 is
    // stored as 100 and -3 as 0, while "maybe" still keeps its rating of 100.
    const Case cases[] = {
        {"selected", 55, "selected", 55},  {" rejected\t", 250, "rejected", 100}, {"Rejected", -3, "unreviewed", 0},
        {"maybe", 100, "unreviewed", 100}, {"selected", 0, "selected", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const json photo = ok(
            "update_photo_selection",
            {{"payload", {{"projectId", "p1"}, {"path", path}, {"selectionStatus", c.status}, {"rating", c.rating}}}});
        EXPECT_EQ(photo["selectionStatus"], c.stored_status);
        EXPECT_EQ(photo["rating"], c.stored_rating);
        EXPECT_EQ(photo["path"], path);
        // The table holds the one photo, so the scalar reads it after each update.
        EXPECT_EQ(scalar_text(db(), "SELECT selection_status || ' ' || rating FROM photos"),
                  c.stored_status + " " + std::to_string(c.stored_rating));
    }
}

TEST_F(LibraryCommands, SelectionUpdateOfAnUnknownPhotoChangesNothing) {
    add_project("p1");
    add_project("p2");
    add_photos("p1", {{"a.jpg", "selected", "jpg"}});
    const std::string path = "/shoot/p1/a.jpg";
    // A path not in p1, the right path under p2 and an unknown project all fail with the same
    // message, and the stored row keeps "selected 0".
    for (const auto& [project, photo_path] :
         {std::pair{"p1", "/shoot/p1/other.jpg"}, {"p2", path.c_str()}, {"nobody", path.c_str()}})
        EXPECT_EQ(
            error("update_photo_selection",
                  {{"payload",
                    {{"projectId", project}, {"path", photo_path}, {"selectionStatus", "rejected"}, {"rating", 1}}}}),
            "Foto nao encontrada.");
    EXPECT_EQ(scalar_text(db(), "SELECT selection_status || ' ' || rating FROM photos"), "selected 0");
    // A fractional rating fails in argument decoding, before any lookup.
    EXPECT_EQ(
        error("update_photo_selection",
              {{"payload", {{"projectId", "p1"}, {"path", path}, {"selectionStatus", "selected"}, {"rating", 1.5}}}}),
        "invalid args `payload` for command `update_photo_selection`: invalid type: floating point `1.5`, expected "
        "i64");
}

TEST_F(LibraryCommands, QueryPhotosReportsEachStepAndRefusesRowsOfTheWrongType) {
    add_project("p1");
    add_photos("p1", {{"a.jpg", "unreviewed", "jpg"}});
    execute(db(), "UPDATE photos SET ai_score = 3");
    const std::string select = "SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE project_id = ?";
    auto photos = query_photos(db(), select, {std::string("p1")});
    ASSERT_TRUE(photos.has_value()) << photos.error();
    ASSERT_EQ(photos->size(), 1u);
    // A failure to prepare, to bind or step, and to build a Photo from a row each gives its own
    // prefix followed by the database message; the extra parameter at index 2 has no placeholder
    // and is reported with the read prefix.
    EXPECT_EQ((*photos)[0].ai_score, 3.0);  // an integer score is widened

    auto bad_query = query_photos(db(), "SELECT name FROM nowhere", {});
    ASSERT_FALSE(bad_query.has_value());
    EXPECT_EQ(bad_query.error(), "Nao consegui preparar a lista de fotos: no such table: nowhere");
    auto extra_parameter = query_photos(db(), select, {std::string("p1"), std::int64_t{2}});
    ASSERT_FALSE(extra_parameter.has_value());
    EXPECT_EQ(extra_parameter.error(), "Nao consegui ler a lista de fotos: column index out of range");

    // A text size in an integer column fails when the Photo is built, and get_project_photos
    // answers that same error.
    execute(db(), "UPDATE photos SET size_bytes = 'big'");
    auto wrong_type = query_photos(db(), select, {std::string("p1")});
    ASSERT_FALSE(wrong_type.has_value());
    EXPECT_TRUE(wrong_type.error().starts_with("Nao consegui montar uma foto: ")) << wrong_type.error();
    EXPECT_TRUE(error("get_project_photos", {{"projectId", "p1"}}).starts_with("Nao consegui montar uma foto: "));
}

}  // namespace
}  // namespace luia
