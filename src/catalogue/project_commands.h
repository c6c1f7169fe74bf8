#pragma once

#include <string>
#include <vector>

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

Outcome<std::vector<Project>> list_projects(const AppHandle& app, std::string account_id);

Outcome<Project> create_project(const AppHandle& app, CreateProjectPayload payload);

// Deletes a project of that account, with its photo rows and export history;
// answers the account's remaining projects.
Outcome<std::vector<Project>> delete_project(const AppHandle& app, std::string project_id, std::string account_id);

Outcome<Project> update_project_workflow(const AppHandle& app, UpdateProjectWorkflowPayload payload);

// Stores the settings clamped to their ranges.
Outcome<Project> update_project_manual_settings(const AppHandle& app, UpdateProjectManualSettingsPayload payload);

// Drops the project's photo rows and saved folder, all or nothing; its look
// and export history stay.
Outcome<Project> unlink_project_folder(const AppHandle& app, std::string project_id);

// Hands every project without an owner to the account.
Outcome<std::vector<Project>> claim_unassigned_projects(const AppHandle& app, std::string account_id);

}  // namespace luia
