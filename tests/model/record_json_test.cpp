/*
 * Checks that to_json writes each stored record and result as compact JSON with keys in declared
 * order and unset optional fields as null. Nested manual settings appear exactly as
 * serialize_manual_settings writes them, and vectors of records become arrays in vector order.
 */
#include <gtest/gtest.h>

#include "model/manual_settings_json.h"
#include "model/record_json.h"

namespace luia {
namespace {

// An unset last_login_at is written as null rather than left out; once set, it is a quoted string.
TEST(RecordJson, AccountWithoutLastLoginCarriesNull) {
    const Account account{"a1", "Ana", "ana@example.com", "1700000000000", std::nullopt};
    EXPECT_EQ(to_json(account),
              R"({"id":"a1","name":"Ana","email":"ana@example.com","createdAt":"1700000000000","lastLoginAt":null})");
    Account logged = account;
    logged.last_login_at = "1700000000500";
    EXPECT_EQ(to_json(logged), R"({"id":"a1","name":"Ana","email":"ana@example.com","createdAt":"1700000000000",)"
                               R"("lastLoginAt":"1700000000500"})");
}

// The name tests escaping: quote, backslash and newline are escaped, while non-ASCII bytes are
// written as they are. photo_count is 2^53 + 1, which a double can't hold, so matching digits show
// integers are written exactly. Unset accountId and folderPath come out null.
TEST(RecordJson, ProjectNestsSettingsAsObjectAndWritesAbsentTextsAsNull) {
    Project project;
    project.id = "p1";
    project.name = "Casamento \"Ana\" \\ Rio\nparte 2 \xC3\xA7";
    project.client = "Cliente";
    project.shoot_date = "2024-05-01";
    project.status = "importing";
    project.created_at = "1700000000000";
    project.photo_count = 9007199254740993;
    project.edit_mode = "manual";
    project.ai_profile = "balanced";
    project.manual_settings.vignette = 250;
    EXPECT_EQ(to_json(project),
              R"({"id":"p1","accountId":null,"name":"Casamento \"Ana\" \\ Rio\nparte 2 )"
              "\xC3\xA7"
              R"(","client":"Cliente","shootDate":"2024-05-01","status":"importing","createdAt":"1700000000000",)"
              R"("folderPath":null,"photoCount":9007199254740993,"editMode":"manual","aiProfile":"balanced",)"
              R"("manualSettings":)" +
                  serialize_manual_settings(project.manual_settings) + "}");
}

// A default library is written with an empty folder string, not null, and empty arrays for both
// lists.
TEST(RecordJson, PhotoLibraryOfPickedFilesHasEmptyFolderAndLists) {
    EXPECT_EQ(to_json(PhotoLibrary{}),
              R"({"folderPath":"","total":0,"filteredTotal":0,"skipped":0,"previewableTotal":0,"rawTotal":0,)"
              R"("unreviewedTotal":0,"selectedTotal":0,"rejectedTotal":0,"extensionCounts":[],"photos":[]})");
}

TEST(RecordJson, PhotoLibraryNestsCountsAndPhotosInOrder) {
    PhotoLibrary library;
    library.folder_path = "/fotos";
    library.total = 2;
    library.filtered_total = 2;
    library.skipped = 1;
    library.previewable_total = 1;
    library.raw_total = 1;
    library.unreviewed_total = 1;
    library.selected_total = 1;
    library.extension_counts = {{"cr2", 1}, {"jpg", 1}};
    // Photo fields are given by position here; the second photo's empty aiScore is written as
    // null.
    library.photos = {{"a.jpg", "/fotos/a.jpg", "jpg", 2048, true, "selected", 0.5, 80},
                      {"b.CR2", "/fotos/b.CR2", "cr2", 0, false, "unreviewed", std::nullopt, 0}};
    EXPECT_EQ(to_json(library),
              R"({"folderPath":"/fotos","total":2,"filteredTotal":2,"skipped":1,"previewableTotal":1,"rawTotal":1,)"
              R"("unreviewedTotal":1,"selectedTotal":1,"rejectedTotal":0,)"
              R"("extensionCounts":[{"extension":"cr2","count":1},{"extension":"jpg","count":1}],)"
              R"("photos":[{"name":"a.jpg","path":"/fotos/a.jpg","extension":"jpg","sizeBytes":2048,)"
              R"("previewable":true,"selectionStatus":"selected","aiScore":0.5,"rating":80},)"
              R"({"name":"b.CR2","path":"/fotos/b.CR2","extension":"cr2","sizeBytes":0,"previewable":false,)"
              R"("selectionStatus":"unreviewed","aiScore":null,"rating":0}]})");
}

// A whole score keeps its ".0", so the number stays a float in the text.
TEST(RecordJson, PhotoWithWholeScoreKeepsFractionPart) {
    const Photo photo{"a.jpg", "/a.jpg", "jpg", 1, true, "rejected", 1.0, 100};
    EXPECT_NE(to_json(photo).find(R"("aiScore":1.0,)"), std::string::npos);
}

// Counts are plain integers, and every text, createdAt included, is a quoted string.
TEST(RecordJson, ExportRecordsInDeclaredOrder) {
    EXPECT_EQ(to_json(ExportResult{"/out/Casamento_LU_EXPORT", 3, 2, 1}),
              R"({"outputFolder":"/out/Casamento_LU_EXPORT","sourceTotal":3,"exportedTotal":2,"skippedTotal":1})");
    EXPECT_EQ(to_json(ExportHistoryEntry{"h1", "p1", "/out/x", 3, 2, 1, "new", "all", "1700000000000"}),
              R"({"id":"h1","projectId":"p1","outputFolder":"/out/x","sourceTotal":3,"exportedTotal":2,)"
              R"("skippedTotal":1,"outputMode":"new","exportScope":"all","createdAt":"1700000000000"})");
    EXPECT_EQ(to_json(ExportProgress{"p1", "/out/x", 3, 1, 1, 0, "exporting"}),
              R"({"projectId":"p1","outputFolder":"/out/x","sourceTotal":3,"processedTotal":1,"exportedTotal":1,)"
              R"("skippedTotal":0,"status":"exporting"})");
}

// An empty vector gives "[]", and the largest unsigned 64-bit count comes out digit for digit.
TEST(RecordJson, ListsAreArraysInListOrder) {
    EXPECT_EQ(to_json(std::vector<Account>{}), "[]");
    const std::vector<ExtensionCount> counts = {{"png", 4}, {"jpg", 18446744073709551615u}};
    EXPECT_EQ(to_json(counts), R"([{"extension":"png","count":4},{"extension":"jpg","count":18446744073709551615}])");
}

}  // namespace
}  // namespace luia
