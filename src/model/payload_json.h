#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/outcome.h"
#include "model/payloads.h"

namespace luia {

// Readers of the command payloads: a parsed JSON object (or the array form,
// by position, of exactly the record's length) into its record, or the
// reason it cannot be read ("missing field `client`", "invalid type: null,
// expected a string", ...). Nothing is trimmed or checked beyond the types.
Outcome<LoginAccountPayload> read_login_account_payload(const nlohmann::json& value);
Outcome<CreateAccountPayload> read_create_account_payload(const nlohmann::json& value);
Outcome<CreateProjectPayload> read_create_project_payload(const nlohmann::json& value);
Outcome<UpdateProjectWorkflowPayload> read_update_project_workflow_payload(const nlohmann::json& value);
Outcome<UpdateProjectManualSettingsPayload> read_update_project_manual_settings_payload(const nlohmann::json& value);
Outcome<UpdatePhotoSelectionPayload> read_update_photo_selection_payload(const nlohmann::json& value);
Outcome<ExportProjectPayload> read_export_project_payload(const nlohmann::json& value);
Outcome<LegacyProject> read_legacy_project(const nlohmann::json& value);

// The `projects` argument: an array of legacy projects, read in order; the
// first element that cannot be read refuses the whole list.
Outcome<std::vector<LegacyProject>> read_legacy_projects(const nlohmann::json& value);

}  // namespace luia
