/*
 * Plain records for the page's command arguments, filled by the readers in payload_json.cpp
 * through their for_each_field key lists; the records themselves hold no checks.
 */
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
    std::string account_id;
    std::string name;
    std::string client;
    std::string shoot_date;
};

struct UpdateProjectWorkflowPayload {
    std::string project_id;
    std::string edit_mode;
    std::string ai_profile;
};

struct UpdateProjectManualSettingsPayload {
    std::string project_id;
    ManualEditSettings settings;
};

struct UpdatePhotoSelectionPayload {
    std::string project_id;
    std::string path;
    std::string selection_status;
    std::int64_t rating = 0;
};

struct ExportProjectPayload {
    std::string project_id;
    bool only_selected = false;
    std::string output_mode;
    // std::optional lets this field stay empty when no scope is given; the other three members
    // always hold a value.
    std::optional<std::string> export_scope;
};

struct LegacyProject {
    // Only name, client and shoot_date are plain strings here; every other field is optional and
    // may stay empty.
    std::optional<std::string> id;
    std::string name;
    std::string client;
    std::string shoot_date;
    std::optional<std::string> status;
    std::optional<std::string> created_at;
    std::optional<std::string> folder_path;
    std::optional<std::int64_t> photo_count;
    std::optional<std::string> edit_mode;
    std::optional<std::string> ai_profile;
};

}  // namespace luia
