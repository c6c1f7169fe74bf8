#include <gtest/gtest.h>

#include <cstdio>

#include "catalogue/photo_query.h"
#include "photo_command_fixture.h"

namespace luia {
namespace {

using nlohmann::json;
using testing::execute;
using testing::scalar_text;

TEST(NormalizeSelectionStatus, OnlyTheExactTrimmedWordsCount) {
    const std::pair<std::string, std::string> cases[] = {
        {"selected", "selected"},     {"rejected", "rejected"},     {" \t rejected\n", "rejected"},
        {"\xE3\x80\x80selected", "selected"},  // ideographic space
        {"Selected", "unreviewed"},   {"REJECTED", "unreviewed"},   {"all", "unreviewed"},
        {"", "unreviewed"},           {"unreviewed", "unreviewed"}, {"sel ected", "unreviewed"},
    };
    for (const auto& [text, status] : cases) EXPECT_EQ(normalize_selection_status(text), status) << '"' << text << '"';
}

TEST(PhotoFilterConditions, EachActiveFilterAddsOneBoundCondition) {
    struct Case {
        std::string search, extension, status;
        std::string conditions;
        std::vector<std::string> parameters;  // after the project id
    };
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
        {"a", "nef", "selected", "project_id = ? AND name LIKE ? AND extension = ? AND selection_status = ?",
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

class LibraryCommands : public testing::PhotoCommandTest {
protected:
    // Photos given as "name status extension"; paths are unique per name.
    void add_photos(const std::string& project, const std::vector<std::tuple<std::string, std::string, std::string>>& photos) {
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
        testing::recount_photos(db());
    }

    json query(const std::string& search, const std::string& extension, const std::string& status) {
        return ok("query_project_photos",
                  {{"projectId", "p1"}, {"searchTerm", search}, {"extensionFilter", extension}, {"statusFilter", status}});
    }
};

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
    add_photos("p1", {{"IMG_1.jpg", "selected", "jpg"},
                      {"img_2.JPG.png", "rejected", "png"},
                      {"Studio.nef", "unreviewed", "nef"},
                      {"a_b%.nef", "unreviewed", "nef"},
                      {"imgx.jpg", "odd", "jpg"}});
    struct Case {
        std::string search, extension, status;
        std::vector<std::string> names;
    };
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
        EXPECT_EQ(library["filteredTotal"], c.names.size());
        // Project-wide, whatever the filters; "odd" counts in no status total.
        EXPECT_EQ(library["total"], 5);
        EXPECT_EQ(library["previewableTotal"], 3);
        EXPECT_EQ(library["rawTotal"], 2);
        EXPECT_EQ(library["unreviewedTotal"], 2);
        EXPECT_EQ(library["selectedTotal"], 1);
        EXPECT_EQ(library["rejectedTotal"], 1);
        EXPECT_EQ(library["extensionCounts"],
                  json::parse(R"([{"extension":"jpg","count":2},{"extension":"nef","count":2},{"extension":"png","count":1}])"));
    }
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
    const Case cases[] = {
        {"selected", 55, "selected", 55},  {" rejected\t", 250, "rejected", 100},
        {"Rejected", -3, "unreviewed", 0}, {"maybe", 100, "unreviewed", 100},
        {"selected", 0, "selected", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const json photo = ok("update_photo_selection",
                              {{"payload", {{"projectId", "p1"}, {"path", path}, {"selectionStatus", c.status}, {"rating", c.rating}}}});
        EXPECT_EQ(photo["selectionStatus"], c.stored_status);
        EXPECT_EQ(photo["rating"], c.stored_rating);
        EXPECT_EQ(photo["path"], path);
        EXPECT_EQ(scalar_text(db(), "SELECT selection_status || ' ' || rating FROM photos"),
                  c.stored_status + " " + std::to_string(c.stored_rating));
    }
}

TEST_F(LibraryCommands, SelectionUpdateOfAnUnknownPhotoChangesNothing) {
    add_project("p1");
    add_project("p2");
    add_photos("p1", {{"a.jpg", "selected", "jpg"}});
    const std::string path = "/shoot/p1/a.jpg";
    for (const auto& [project, photo_path] : {std::pair{"p1", "/shoot/p1/other.jpg"}, {"p2", path.c_str()}, {"nobody", path.c_str()}})
        EXPECT_EQ(error("update_photo_selection",
                        {{"payload", {{"projectId", project}, {"path", photo_path}, {"selectionStatus", "rejected"}, {"rating", 1}}}}),
                  "Foto nao encontrada.");
    EXPECT_EQ(scalar_text(db(), "SELECT selection_status || ' ' || rating FROM photos"), "selected 0");
    EXPECT_EQ(error("update_photo_selection",
                    {{"payload", {{"projectId", "p1"}, {"path", path}, {"selectionStatus", "selected"}, {"rating", 1.5}}}}),
              "invalid args `payload` for command `update_photo_selection`: invalid type: floating point `1.5`, expected i64");
}

TEST_F(LibraryCommands, QueryPhotosReportsEachStepAndRefusesRowsOfTheWrongType) {
    add_project("p1");
    add_photos("p1", {{"a.jpg", "unreviewed", "jpg"}});
    execute(db(), "UPDATE photos SET ai_score = 3");
    const std::string select = "SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE project_id = ?";
    auto photos = query_photos(db(), select, {std::string("p1")});
    ASSERT_TRUE(photos.has_value()) << photos.error();
    ASSERT_EQ(photos->size(), 1u);
    EXPECT_EQ((*photos)[0].aiScore, 3.0);  // an integer score is widened

    auto bad_query = query_photos(db(), "SELECT name FROM nowhere", {});
    ASSERT_FALSE(bad_query.has_value());
    EXPECT_EQ(bad_query.error(), "Nao consegui preparar a lista de fotos: no such table: nowhere");
    auto extra_parameter = query_photos(db(), select, {std::string("p1"), std::int64_t{2}});
    ASSERT_FALSE(extra_parameter.has_value());
    EXPECT_EQ(extra_parameter.error(), "Nao consegui ler a lista de fotos: column index out of range");

    execute(db(), "UPDATE photos SET size_bytes = 'big'");
    auto wrong_type = query_photos(db(), select, {std::string("p1")});
    ASSERT_FALSE(wrong_type.has_value());
    EXPECT_TRUE(wrong_type.error().starts_with("Nao consegui montar uma foto: ")) << wrong_type.error();
    EXPECT_TRUE(error("get_project_photos", {{"projectId", "p1"}}).starts_with("Nao consegui montar uma foto: "));
}

}  // namespace
}  // namespace luia
