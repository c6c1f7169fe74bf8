#pragma once

#include <string>

#include "model/app_handle.h"
#include "model/outcome.h"
#include "model/payloads.h"
#include "model/records.h"

namespace luia {

// The project's library without filters.
Outcome<PhotoLibrary> get_project_photos(AppHandle& app, const std::string& project_id);

// The project's library with the name search, extension and status filters.
Outcome<PhotoLibrary> query_project_photos(AppHandle& app, const std::string& project_id,
                                           const std::string& search_term, const std::string& extension_filter,
                                           const std::string& status_filter);

// Records one photo's selection status and rating (clamped to 0..100) and
// answers the stored photo.
Outcome<Photo> update_photo_selection(AppHandle& app, const UpdatePhotoSelectionPayload& payload);

}  // namespace luia
