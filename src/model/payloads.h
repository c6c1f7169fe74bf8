#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/manual_settings.h"

namespace luia {

// The records that arrive from the page as command arguments; fields in
// declared order (the order of the array form).

struct LoginAccountPayload {
    std::string email;
    std::string password;
};

struct CreateAccountPayload {
    std::string name;
    std::string email;
    std::string password;
};

struct CreateProjectPayload {
    std::string accountId;
    std::string name;
    std::string client;
    std::string shootDate;
};

struct UpdateProjectWorkflowPayload {
    std::string projectId;
    std::string editMode;
    std::string aiProfile;
};

struct UpdateProjectManualSettingsPayload {
    std::string projectId;
    ManualEditSettings settings;
};

struct UpdatePhotoSelectionPayload {
    std::string projectId;
    std::string path;
    std::string selectionStatus;
    std::int64_t rating = 0;
};

struct ExportProjectPayload {
    std::string projectId;
    bool onlySelected = false;
    std::string outputMode;
    std::optional<std::string> exportScope;
};

struct LegacyProject {
    std::optional<std::string> id;
    std::string name;
    std::string client;
    std::string shootDate;
    std::optional<std::string> status;
    std::optional<std::string> createdAt;
    std::optional<std::string> folderPath;
    std::optional<std::int64_t> photoCount;
    std::optional<std::string> editMode;
    std::optional<std::string> aiProfile;
};

}  // namespace luia
