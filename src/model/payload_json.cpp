/*
 * Reads parsed JSON command arguments into the payload records of payloads.h. Each record gets a
 * name for reason texts and a for_each_field overload listing its JSON keys in declared order.
 * Every public reader hands its JSON to the generic read_json_record, which walks those keys and
 * fills the members, so a new field must be added both to the struct and to its overload here, at
 * its array position. The specializations and overloads live in this file, so read_json_record is
 * instantiated here, where they are visible. read_legacy_projects builds the list form on top of
 * the single-project reader.
 */
#include "model/payload_json.h"

#include <nlohmann/json.hpp>

#include "model/json_reader.h"
#include "model/manual_settings_fields.h"

namespace luia {

// These are the names the generic reader puts in its reason texts as "struct {name}"; a record
// left out here gets the empty default of record_name.
template <>
inline constexpr std::string_view record_name<LoginAccountPayload> = "LoginAccountPayload";
template <>
inline constexpr std::string_view record_name<CreateAccountPayload> = "CreateAccountPayload";
template <>
inline constexpr std::string_view record_name<CreateProjectPayload> = "CreateProjectPayload";
template <>
inline constexpr std::string_view record_name<UpdateProjectWorkflowPayload> = "UpdateProjectWorkflowPayload";
template <>
inline constexpr std::string_view record_name<UpdateProjectManualSettingsPayload> =
    "UpdateProjectManualSettingsPayload";
template <>
inline constexpr std::string_view record_name<UpdatePhotoSelectionPayload> = "UpdatePhotoSelectionPayload";
template <>
inline constexpr std::string_view record_name<ExportProjectPayload> = "ExportProjectPayload";
template <>
inline constexpr std::string_view record_name<LegacyProject> = "LegacyProject";

// The keys of each payload in declared order (the order of the array form).

template <SameRecord<LoginAccountPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("email", r.email);
    f("password", r.password);
}

template <SameRecord<CreateAccountPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("name", r.name);
    f("email", r.email);
    f("password", r.password);
}

template <SameRecord<CreateProjectPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("accountId", r.accountId);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shootDate);
}

template <SameRecord<UpdateProjectWorkflowPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.projectId);
    f("editMode", r.editMode);
    f("aiProfile", r.aiProfile);
}

template <SameRecord<UpdateProjectManualSettingsPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.projectId);
    f("settings", r.settings);
}

template <SameRecord<UpdatePhotoSelectionPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.projectId);
    f("path", r.path);
    f("selectionStatus", r.selectionStatus);
    f("rating", r.rating);
}

template <SameRecord<ExportProjectPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.projectId);
    f("onlySelected", r.onlySelected);
    f("outputMode", r.outputMode);
    f("exportScope", r.exportScope);
}

template <SameRecord<LegacyProject> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shootDate);
    f("status", r.status);
    f("createdAt", r.createdAt);
    f("folderPath", r.folderPath);
    f("photoCount", r.photoCount);
    f("editMode", r.editMode);
    f("aiProfile", r.aiProfile);
}

// Each reader is a one-line instantiation kept out of the header, so callers need only
// json_fwd.hpp and never see the field overloads.
Outcome<LoginAccountPayload> read_login_account_payload(const nlohmann::json& value) {
    return read_json_record<LoginAccountPayload>(value);
}

Outcome<CreateAccountPayload> read_create_account_payload(const nlohmann::json& value) {
    return read_json_record<CreateAccountPayload>(value);
}

Outcome<CreateProjectPayload> read_create_project_payload(const nlohmann::json& value) {
    return read_json_record<CreateProjectPayload>(value);
}

Outcome<UpdateProjectWorkflowPayload> read_update_project_workflow_payload(const nlohmann::json& value) {
    return read_json_record<UpdateProjectWorkflowPayload>(value);
}

Outcome<UpdateProjectManualSettingsPayload> read_update_project_manual_settings_payload(const nlohmann::json& value) {
    return read_json_record<UpdateProjectManualSettingsPayload>(value);
}

Outcome<UpdatePhotoSelectionPayload> read_update_photo_selection_payload(const nlohmann::json& value) {
    return read_json_record<UpdatePhotoSelectionPayload>(value);
}

Outcome<ExportProjectPayload> read_export_project_payload(const nlohmann::json& value) {
    return read_json_record<ExportProjectPayload>(value);
}

Outcome<LegacyProject> read_legacy_project(const nlohmann::json& value) {
    return read_json_record<LegacyProject>(value);
}

// Anything but an array, an object included, is refused with the invalid-type reason expecting "a
// sequence"; an empty array gives an empty list.
Outcome<std::vector<LegacyProject>> read_legacy_projects(const nlohmann::json& value) {
    if (!value.is_array()) return fail(invalid_type_reason(value, "a sequence"));
    std::vector<LegacyProject> projects;
    projects.reserve(value.size());
    for (const auto& element : value) {
        auto project = read_legacy_project(element);
        // The element's own reason is passed on unchanged, without its index, and the projects
        // read so far are dropped.
        if (!project) return fail(std::move(project.error()));
        projects.push_back(std::move(*project));
    }
    return projects;
}

}  // namespace luia
