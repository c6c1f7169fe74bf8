#pragma once

#include <string>
#include <vector>

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

// Copies the page's older project list into the account: each record becomes
// a project (an id already present is left alone), and a new project whose
// folder still exists gets that folder's photos. Answers the account's
// projects.
Outcome<std::vector<Project>> migrate_legacy_projects(const AppHandle& app, std::vector<LegacyProject> projects,
                                                      std::string account_id);

}  // namespace luia
