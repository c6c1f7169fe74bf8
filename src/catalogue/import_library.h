#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"

namespace luia {

// Ascending by name as UTF-8 bytes; photos with equal names keep their order.
void sort_photos_by_name(std::vector<Photo>& photos);

// One count per distinct extension, ascending by the extension's bytes.
std::vector<ExtensionCount> count_extensions(const std::vector<Photo>& photos);

// The answer of an import: the photos sorted by name and counted, all of them
// unreviewed. The list is cut to a page only after the photos are stored.
PhotoLibrary import_library(std::string folder_path, std::vector<Photo> photos, std::uint64_t skipped);

// Sets the three status totals from the photos' selection statuses.
void count_selection_statuses(PhotoLibrary& library);

// Cuts the photo list to the first PHOTO_PAGE_LIMIT; the counts stay.
void cut_to_page(PhotoLibrary& library);

}  // namespace luia
