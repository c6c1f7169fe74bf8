#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "model/payload_json.h"

namespace luia {
namespace {

using nlohmann::json;

// The reason of a reader, or "" when it read the value.
using Reader = std::function<std::string(const json&)>;
template <auto read>
std::string reason(const json& value) {
    const auto record = read(value);
    return record ? "" : record.error();
}

TEST(PayloadReaders, ReasonsOfRefusedValues) {
    const struct {
        Reader read;
        const char* value;
        const char* reason;
    } cases[] = {
        {reason<read_login_account_payload>, R"({"email":"a","password":"b","extra":{"x":[1,null]}})", ""},
        {reason<read_login_account_payload>, R"({"email":"a"})", "missing field `password`"},
        {reason<read_login_account_payload>, "{}", "missing field `email`"},
        {reason<read_login_account_payload>, R"({"Email":"a","password":"b"})", "missing field `email`"},
        // A present key that is wrong is reported before a missing one.
        {reason<read_login_account_payload>, R"({"password":5})", "invalid type: integer `5`, expected a string"},
        {reason<read_login_account_payload>, "null", "invalid type: null, expected struct LoginAccountPayload"},
        {reason<read_login_account_payload>, "[\"a\"]",
         "invalid length 1, expected struct LoginAccountPayload with 2 elements"},
        {reason<read_create_account_payload>, "[]",
         "invalid length 0, expected struct CreateAccountPayload with 3 elements"},
        {reason<read_create_account_payload>, "true", "invalid type: boolean `true`, expected struct CreateAccountPayload"},
        {reason<read_create_project_payload>, R"({"accountId":"a","name":"n","client":"c","shootDate":""})", ""},
        {reason<read_create_project_payload>, R"({"accountId":"a","name":"n","client":"c","shootDate":null})",
         "invalid type: null, expected a string"},
        {reason<read_create_project_payload>, R"({"accountId":"a","name":"n","shootDate":"d"})",
         "missing field `client`"},
        {reason<read_create_project_payload>, R"(["a","n","c","d"])", ""},
        {reason<read_create_project_payload>, R"(["a","n","c"])",
         "invalid length 3, expected struct CreateProjectPayload with 4 elements"},
        {reason<read_create_project_payload>, R"(["a","n","c","d","e"])",
         "invalid length 5, expected fewer elements in array"},
        {reason<read_create_project_payload>, R"(["a",1])", "invalid type: integer `1`, expected a string"},
        {reason<read_update_project_workflow_payload>, R"("x")",
         R"(invalid type: string "x", expected struct UpdateProjectWorkflowPayload)"},
        {reason<read_update_project_workflow_payload>, R"({"projectId":"p","editMode":[],"aiProfile":"fast"})",
         "invalid type: sequence, expected a string"},
        {reason<read_update_project_manual_settings_payload>, R"({"projectId":"p"})", "missing field `settings`"},
        {reason<read_update_project_manual_settings_payload>, R"({"projectId":"p","settings":null})",
         "invalid type: null, expected struct ManualEditSettings"},
        {reason<read_update_project_manual_settings_payload>, R"({"settings":{"hsl":null}})",
         "invalid type: null, expected struct HslSettings"},
        {reason<read_update_project_manual_settings_payload>, R"({"settings":{"contrast":12.0},"projectId":"p"})",
         "invalid type: floating point `12.0`, expected i64"},
        {reason<read_update_project_manual_settings_payload>, R"(["p"])",
         "invalid length 1, expected struct UpdateProjectManualSettingsPayload with 2 elements"},
        {reason<read_update_photo_selection_payload>,
         R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":3.0})",
         "invalid type: floating point `3.0`, expected i64"},
        {reason<read_update_photo_selection_payload>,
         R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":"3"})",
         R"(invalid type: string "3", expected i64)"},
        {reason<read_update_photo_selection_payload>, R"({"rating":3.5,"path":5})",
         "invalid type: integer `5`, expected a string"},
        {reason<read_update_photo_selection_payload>, R"({"rating":3.5})",
         "invalid type: floating point `3.5`, expected i64"},
        {reason<read_update_photo_selection_payload>,
         R"({"projectId":"p","path":"/a.jpg","selectionStatus":"x","rating":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {reason<read_export_project_payload>, R"({"projectId":"p","onlySelected":"true","outputMode":"new"})",
         R"(invalid type: string "true", expected a boolean)"},
        {reason<read_export_project_payload>, R"({"projectId":"p","onlySelected":1,"outputMode":"new"})",
         "invalid type: integer `1`, expected a boolean"},
        {reason<read_export_project_payload>, R"({"projectId":"p","onlySelected":true,"outputMode":"new","exportScope":5})",
         "invalid type: integer `5`, expected a string"},
        {reason<read_export_project_payload>, R"({"projectId":"p","onlySelected":true})", "missing field `outputMode`"},
        {reason<read_export_project_payload>, R"(["p",false,"new"])",
         "invalid length 3, expected struct ExportProjectPayload with 4 elements"},
        {reason<read_legacy_project>, R"({"name":"n","client":"c","shootDate":"d","photoCount":12.5})",
         "invalid type: floating point `12.5`, expected i64"},
        {reason<read_legacy_project>, R"({"id":5,"name":"n","client":"c","shootDate":"d"})",
         "invalid type: integer `5`, expected a string"},
        {reason<read_legacy_project>, R"({"name":"n"})", "missing field `client`"},
        {reason<read_legacy_project>, R"({"client":"c"})", "missing field `name`"},
        {reason<read_legacy_project>, "[null,\"n\",\"c\",\"d\"]",
         "invalid length 4, expected struct LegacyProject with 10 elements"},
        {reason<read_legacy_projects>, "{}", "invalid type: map, expected a sequence"},
        {reason<read_legacy_projects>, "null", "invalid type: null, expected a sequence"},
        {reason<read_legacy_projects>, R"([{"name":"a","client":"c","shootDate":"d"},{"name":"b"}])",
         "missing field `client`"},
        {reason<read_legacy_projects>, "[[]]", "invalid length 0, expected struct LegacyProject with 10 elements"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.read(json::parse(c.value)), c.reason) << c.value;
}

TEST(PayloadReaders, TextsArriveExactlyAsSent) {
    const auto payload = read_create_account_payload(json::parse(R"({"name":"  Ana ","email":"","password":"x y"})"));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->name, "  Ana ");
    EXPECT_EQ(payload->email, "");
    EXPECT_EQ(payload->password, "x y");
}

TEST(PayloadReaders, ArrayFormReadsByPosition) {
    const auto project = read_create_project_payload(json::parse(R"(["a","n","c","d"])"));
    ASSERT_TRUE(project);
    EXPECT_EQ(project->accountId, "a");
    EXPECT_EQ(project->shootDate, "d");
    const auto selection = read_update_photo_selection_payload(json::parse(R"(["p","/a.jpg","selected",-4])"));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->rating, -4);
}

TEST(PayloadReaders, RatingIsTakenAsSent) {
    for (const std::int64_t rating : {250, -4, 0}) {
        const auto payload = read_update_photo_selection_payload(
            json{{"projectId", "p"}, {"path", "/a.jpg"}, {"selectionStatus", " Selected "}, {"rating", rating}});
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->rating, rating);
        EXPECT_EQ(payload->selectionStatus, " Selected ");
    }
}

TEST(PayloadReaders, ExportScopeMissingOrNullIsAbsentAndEmptyIsPresent) {
    const json base = {{"projectId", "p"}, {"onlySelected", true}, {"outputMode", "update"}};
    json with_null = base;
    with_null["exportScope"] = nullptr;
    json with_empty = base;
    with_empty["exportScope"] = "";
    EXPECT_EQ(read_export_project_payload(base)->exportScope, std::nullopt);
    EXPECT_EQ(read_export_project_payload(with_null)->exportScope, std::nullopt);
    EXPECT_EQ(read_export_project_payload(with_empty)->exportScope, "");
    const auto array_form = read_export_project_payload(json::parse(R"(["p",false,"new",null])"));
    ASSERT_TRUE(array_form);
    EXPECT_FALSE(array_form->onlySelected);
    EXPECT_EQ(array_form->exportScope, std::nullopt);
}

TEST(PayloadReaders, SettingsInsideThePayloadDefaultTheirKeys) {
    const auto payload = read_update_project_manual_settings_payload(
        json::parse(R"({"projectId":"p","settings":{"hsl":{"red":{"hue":30}}}})"));
    ASSERT_TRUE(payload);
    ManualEditSettings expected;
    expected.hsl.red.hue = 30;
    EXPECT_EQ(payload->settings, expected);
    EXPECT_EQ(read_update_project_manual_settings_payload(json::parse(R"(["p",{}])"))->settings,
              default_manual_settings());
}

TEST(PayloadReaders, LegacyProjectsKeepOrderAndOptionalFields) {
    const auto projects = read_legacy_projects(json::parse(
        R"([{"name":"a","client":"c","shootDate":"d","photoCount":null,"id":null,"status":""},)"
        R"({"name":"b","client":"","shootDate":"","photoCount":12,"id":"old-1","createdAt":"1690000000000",)"
        R"("folderPath":"/fotos","editMode":"assisted","aiProfile":"fast","unknown":{}},)"
        R"(["x","c","c","d",null,null,null,3,null,null]])"));
    ASSERT_TRUE(projects) << projects.error();
    ASSERT_EQ(projects->size(), 3u);
    const LegacyProject& a = (*projects)[0];
    EXPECT_EQ(a.name, "a");
    EXPECT_EQ(a.photoCount, std::nullopt);
    EXPECT_EQ(a.id, std::nullopt);
    EXPECT_EQ(a.status, "");
    EXPECT_EQ(a.createdAt, std::nullopt);
    const LegacyProject& b = (*projects)[1];
    EXPECT_EQ(b.photoCount, 12);
    EXPECT_EQ(b.id, "old-1");
    EXPECT_EQ(b.createdAt, "1690000000000");
    EXPECT_EQ(b.folderPath, "/fotos");
    EXPECT_EQ(b.editMode, "assisted");
    EXPECT_EQ(b.aiProfile, "fast");
    EXPECT_EQ((*projects)[2].id, "x");
    EXPECT_EQ((*projects)[2].photoCount, 3);
    EXPECT_TRUE(read_legacy_projects(json::array())->empty());
}

}  // namespace
}  // namespace luia
