/*
 * Checks the readers that turn parsed JSON into request payloads and stored project records.
 * read_json_record reads one record from an object or a positional array, read_json_records reads
 * an array of them, and each returns either the records or a reason string. The reason and
 * list_reason helpers fold both outcomes into one string, so a single table holds cases for every
 * payload type. Later tests read accepted values back field by field.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "model/json_reader.h"
#include "model/payload_fields.h"

namespace luia {
namespace {

using nlohmann::json;

// The reason of a reader, or "" when it read the value.
using Reader = std::function<std::string(const json&)>;
// Reduces the result to its reason, with "" for a record that was read, so it fits the Reader
// signature the table uses.
template <class R>
std::string reason(const json& value) {
    const auto record = read_json_record<R>(value);
    return record ? "" : record.error();
}
// Same for a list: a refused element's reason becomes the whole list's reason, as the two-element
// LegacyProject case shows.
template <class R>
std::string list_reason(const json& value) {
    const auto records = read_json_records<R>(value);
    return records ? "" : records.error();
}

// Extra keys are ignored, and keys are case-sensitive, so Email leaves email missing. Missing
// fields are named in declared order: {} reports email and {"client":"c"} reports name. A wrong
// present value is reported before any missing field. Whole floats and quoted numbers are refused
// where i64 is expected, and flags must be JSON true or false.
TEST(PayloadReaders, ReasonsOfRefusedValues) {
    // In array form every position counts, optional fields included. ExportProjectPayload needs
    // four elements even though its object form may leave exportScope out, and LegacyProject needs
    // ten. A wrong element is reported before the length, as ["a",1] shows.
    const struct {
        Reader read;
        // Keys are read in byte order, so {"rating":3.5,"path":5} reports path first. Only once
        // path is gone does the rating reason appear, still ahead of the missing fields.
        const char* value;
        const char* reason;
    } cases[] = {
        {reason<LoginAccountPayload>, R"({"email":"a","password":"b","extra":{"x":[1,null]}})", ""},
        {reason<LoginAccountPayload>, R"({"email":"a"})", "missing field `password`"},
        {reason<LoginAccountPayload>, "{}", "missing field `email`"},
        {reason<LoginAccountPayload>, R"({"Email":"a","password":"b"})", "missing field `email`"},
        // A present key that is wrong is reported before a missing one.
        {reason<LoginAccountPayload>, R"({"password":5})", "invalid type: integer `5`, expected a string"},
        {reason<LoginAccountPayload>, "null", "invalid type: null, expected struct LoginAccountPayload"},
        {reason<LoginAccountPayload>, "[\"a\"]",
         "invalid length 1, expected struct LoginAccountPayload with 2 elements"},
        {reason<CreateAccountPayload>, "[]", "invalid length 0, expected struct CreateAccountPayload with 3 elements"},
        {reason<CreateAccountPayload>, "true", "invalid type: boolean `true`, expected struct CreateAccountPayload"},
        {reason<CreateProjectPayload>, R"({"accountId":"a","name":"n","client":"c","shootDate":""})", ""},
        {reason<CreateProjectPayload>, R"({"accountId":"a","name":"n","client":"c","shootDate":null})",
         "invalid type: null, expected a string"},
        {reason<CreateProjectPayload>, R"({"accountId":"a","name":"n","shootDate":"d"})", "missing field `client`"},
        {reason<CreateProjectPayload>, R"(["a","n","c","d"])", ""},
        {reason<CreateProjectPayload>, R"(["a","n","c"])",
         "invalid length 3, expected struct CreateProjectPayload with 4 elements"},
        {reason<CreateProjectPayload>, R"(["a","n","c","d","e"])",
         "invalid length 5, expected fewer elements in array"},
        {reason<CreateProjectPayload>, R"(["a",1])", "invalid type: integer `1`, expected a string"},
        {reason<UpdateProjectWorkflowPayload>, R"("x")",
         R"(invalid type: string "x", expected struct UpdateProjectWorkflowPayload)"},
        {reason<UpdateProjectWorkflowPayload>, R"({"projectId":"p","editMode":[],"aiProfile":"fast"})",
         "invalid type: sequence, expected a string"},
        {reason<UpdateProjectManualSettingsPayload>, R"({"projectId":"p"})", "missing field `settings`"},
        {reason<UpdateProjectManualSettingsPayload>, R"({"projectId":"p","settings":null})",
         "invalid type: null, expected struct ManualEditSettings"},
        {reason<UpdateProjectManualSettingsPayload>, R"({"settings":{"hsl":null}})",
         "invalid type: null, expected struct HslSettings"},
        {reason<UpdateProjectManualSettingsPayload>, R"({"settings":{"contrast":12.0},"projectId":"p"})",
         "invalid type: floating point `12.0`, expected i64"},
        {reason<UpdateProjectManualSettingsPayload>, R"(["p"])",
         "invalid length 1, expected struct UpdateProjectManualSettingsPayload with 2 elements"},
        {reason<UpdatePhotoSelectionPayload>, R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":3.0})",
         "invalid type: floating point `3.0`, expected i64"},
        {reason<UpdatePhotoSelectionPayload>, R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":"3"})",
         R"(invalid type: string "3", expected i64)"},
        {reason<UpdatePhotoSelectionPayload>, R"({"rating":3.5,"path":5})",
         "invalid type: integer `5`, expected a string"},
        {reason<UpdatePhotoSelectionPayload>, R"({"rating":3.5})", "invalid type: floating point `3.5`, expected i64"},
        {reason<UpdatePhotoSelectionPayload>,
         R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {reason<ExportProjectPayload>, R"({"projectId":"p","onlySelected":"true","outputMode":"new"})",
         R"(invalid type: string "true", expected a boolean)"},
        {reason<ExportProjectPayload>, R"({"projectId":"p","onlySelected":1,"outputMode":"new"})",
         "invalid type: integer `1`, expected a boolean"},
        {reason<ExportProjectPayload>, R"({"projectId":"p","onlySelected":true,"outputMode":"new","exportScope":5})",
         "invalid type: integer `5`, expected a string"},
        {reason<ExportProjectPayload>, R"({"projectId":"p","onlySelected":true})", "missing field `outputMode`"},
        {reason<ExportProjectPayload>, R"(["p",false,"new"])",
         "invalid length 3, expected struct ExportProjectPayload with 4 elements"},
        {reason<LegacyProject>, R"({"name":"n","client":"c","shootDate":"d","photoCount":12.5})",
         "invalid type: floating point `12.5`, expected i64"},
        {reason<LegacyProject>, R"({"id":5,"name":"n","client":"c","shootDate":"d"})",
         "invalid type: integer `5`, expected a string"},
        {reason<LegacyProject>, R"({"name":"n"})", "missing field `client`"},
        {reason<LegacyProject>, R"({"client":"c"})", "missing field `name`"},
        {reason<LegacyProject>, "[null,\"n\",\"c\",\"d\"]",
         "invalid length 4, expected struct LegacyProject with 10 elements"},
        {list_reason<LegacyProject>, "{}", "invalid type: map, expected a sequence"},
        {list_reason<LegacyProject>, "null", "invalid type: null, expected a sequence"},
        {list_reason<LegacyProject>, R"([{"name":"a","client":"c","shootDate":"d"},{"name":"b"}])",
         "missing field `client`"},
        {list_reason<LegacyProject>, "[[]]", "invalid length 0, expected struct LegacyProject with 10 elements"},
    };
    // Each value is parsed before reading, so every row must be valid JSON; only the reader's
    // verdict is under test.
    for (const auto& c : cases) EXPECT_EQ(c.read(json::parse(c.value)), c.reason) << c.value;
}

// Texts get no trimming or cleanup: leading and trailing spaces, an empty email and an inner space
// all come through byte for byte.
TEST(PayloadReaders, TextsArriveExactlyAsSent) {
    const auto payload =
        read_json_record<CreateAccountPayload>(json::parse(R"({"name":"  Ana ","email":"","password":"x y"})"));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->name, "  Ana ");
    EXPECT_EQ(payload->email, "");
    EXPECT_EQ(payload->password, "x y");
}

// Positions follow declared order: account id first and shoot date fourth for a project, and
// rating fourth for a selection, where -4 is accepted.
TEST(PayloadReaders, ArrayFormReadsByPosition) {
    const auto project = read_json_record<CreateProjectPayload>(json::parse(R"(["a","n","c","d"])"));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->account_id, "a");
    EXPECT_EQ(project->shoot_date, "d");
    const auto selection =
        read_json_record<UpdatePhotoSelectionPayload>(json::parse(R"(["p","/a.jpg","selected",-4])"));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->rating, -4);
}

// The reader does no range or spelling check. Ratings 250, -4 and 0 and a padded, capitalised
// status are all kept as sent.
TEST(PayloadReaders, RatingIsTakenAsSent) {
    for (const std::int64_t rating : {250, -4, 0}) {
        const auto payload = read_json_record<UpdatePhotoSelectionPayload>(
            json{{"projectId", "p"}, {"path", "/a.jpg"}, {"selectionStatus", " Selected "}, {"rating", rating}});
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->rating, rating);
        EXPECT_EQ(payload->selection_status, " Selected ");
    }
}

// Absent and null both leave export_scope empty, while "" is a present empty text. In array form
// the fourth position must exist, and null there also means absent.
TEST(PayloadReaders, ExportScopeMissingOrNullIsAbsentAndEmptyIsPresent) {
    const json base = {{"projectId", "p"}, {"onlySelected", true}, {"outputMode", "update"}};
    json with_null = base;
    with_null["exportScope"] = nullptr;
    json with_empty = base;
    with_empty["exportScope"] = "";
    EXPECT_EQ(read_json_record<ExportProjectPayload>(base)->export_scope, std::nullopt);
    EXPECT_EQ(read_json_record<ExportProjectPayload>(with_null)->export_scope, std::nullopt);
    EXPECT_EQ(read_json_record<ExportProjectPayload>(with_empty)->export_scope, "");
    const auto array_form = read_json_record<ExportProjectPayload>(json::parse(R"(["p",false,"new",null])"));
    ASSERT_TRUE(array_form);
    EXPECT_FALSE(array_form->only_selected);
    EXPECT_EQ(array_form->export_scope, std::nullopt);
}

// The nested settings get the same defaulting as read_manual_settings. One hsl value sets only red
// hue, and an empty object in array form gives the default record.
TEST(PayloadReaders, SettingsInsideThePayloadDefaultTheirKeys) {
    const auto payload = read_json_record<UpdateProjectManualSettingsPayload>(
        json::parse(R"({"projectId":"p","settings":{"hsl":{"red":{"hue":30}}}})"));
    ASSERT_TRUE(payload);
    ManualEditSettings expected;
    expected.hsl.red.hue = 30;
    EXPECT_EQ(payload->settings, expected);
    EXPECT_EQ(read_json_record<UpdateProjectManualSettingsPayload>(json::parse(R"(["p",{}])"))->settings,
              default_manual_settings());
}

// Two objects and one positional record keep their order in the list. Null optionals and absent
// keys become nullopt, an empty status stays "", and unknown keys are skipped. In the positional
// record id is the first element and photoCount the eighth, so "x" and 3 land there. An empty
// array reads as an empty list.
TEST(PayloadReaders, LegacyProjectsKeepOrderAndOptionalFields) {
    const auto projects = read_json_records<LegacyProject>(json::parse(
        R"([{"name":"a","client":"c","shootDate":"d","photoCount":null,"id":null,"status":""},)"
        R"({"name":"b","client":"","shootDate":"","photoCount":12,"id":"old-1","createdAt":"1690000000000",)"
        R"("folderPath":"/fotos","editMode":"assisted","aiProfile":"fast","unknown":{}},)"
        R"(["x","c","c","d",null,null,null,3,null,null]])"));
    ASSERT_TRUE(projects) << projects.error();
    ASSERT_EQ(projects->size(), 3u);
    const LegacyProject& a = (*projects)[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.photo_count, std::nullopt);
    EXPECT_EQ(a.id, std::nullopt);
    EXPECT_EQ(a.status, "");
    EXPECT_EQ(a.created_at, std::nullopt);
    const LegacyProject& b = (*projects)[1];
    EXPECT_EQ(b.photo_count, 12);
    EXPECT_EQ(b.id, "old-1");
    EXPECT_EQ(b.created_at, "1690000000000");
    EXPECT_EQ(b.folder_path, "/fotos");
    EXPECT_EQ(b.edit_mode, "assisted");
    EXPECT_EQ(b.ai_profile, "fast");
    EXPECT_EQ((*projects)[2].id, "x");
    EXPECT_EQ((*projects)[2].photo_count, 3);
    EXPECT_TRUE(read_json_records<LegacyProject>(json::array())->empty());
}

}  // namespace
}  // namespace luia
