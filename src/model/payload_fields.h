#pragma once

#include <string_view>

#include "model/manual_settings_fields.h"
#include "model/payloads.h"
#include "model/record_traits.h"

namespace luia {

// The command payloads as the JSON reader sees them (read_json_record<T>): a
// parsed object, or the array form by position of exactly the record's
// length, into its record, or the reason it cannot be read ("missing field
// `client`", "invalid type: null, expected a string", ...). Nothing is
// trimmed or checked beyond the types.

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
    f("accountId", r.account_id);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shoot_date);
}

template <SameRecord<UpdateProjectWorkflowPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.project_id);
    f("editMode", r.edit_mode);
    f("aiProfile", r.ai_profile);
}

template <SameRecord<UpdateProjectManualSettingsPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.project_id);
    f("settings", r.settings);
}

template <SameRecord<UpdatePhotoSelectionPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.project_id);
    f("path", r.path);
    f("selectionStatus", r.selection_status);
    f("rating", r.rating);
}

template <SameRecord<ExportProjectPayload> T, class F>
void for_each_field(T& r, F&& f) {
    f("projectId", r.project_id);
    f("onlySelected", r.only_selected);
    f("outputMode", r.output_mode);
    f("exportScope", r.export_scope);
}

template <SameRecord<LegacyProject> T, class F>
void for_each_field(T& r, F&& f) {
    f("id", r.id);
    f("name", r.name);
    f("client", r.client);
    f("shootDate", r.shoot_date);
    f("status", r.status);
    f("createdAt", r.created_at);
    f("folderPath", r.folder_path);
    f("photoCount", r.photo_count);
    f("editMode", r.edit_mode);
    f("aiProfile", r.ai_profile);
}

}  // namespace luia
