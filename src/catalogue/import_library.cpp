/*
 * Builds the answer to an import from the photos found: sorted by name, counted by previewability
 * and by extension, and all taken as unreviewed. The list is cut to one page afterwards.
 * count_selection_statuses recounts the three status totals from the photos' own statuses.
 */
#include "catalogue/import_library.h"

#include <algorithm>
#include <map>

#include "catalogue/photo_query.h"

namespace luia {

// std::string compares through char_traits<char>, which orders as unsigned
// bytes: exactly the byte order the catalogue promises.
void sort_photos_by_name(std::vector<Photo>& photos) { std::ranges::stable_sort(photos, {}, &Photo::name); }

std::vector<ExtensionCount> count_extensions(const std::vector<Photo>& photos) {
    std::map<std::string, std::uint64_t> counts;
    // std::map keeps extensions in ascending byte order, and operator[] starts each new one at
    // zero. For example, jpg, cr2, jpg gives cr2:1 and jpg:2.
    for (const Photo& photo : photos) ++counts[photo.extension];
    std::vector<ExtensionCount> result;
    result.reserve(counts.size());
    for (auto& [extension, count] : counts) result.push_back({extension, count});
    return result;
}

PhotoLibrary import_library(std::string folder_path, std::vector<Photo> photos, std::uint64_t skipped) {
    sort_photos_by_name(photos);
    PhotoLibrary library;
    library.folder_path = std::move(folder_path);
    library.total = photos.size();
    library.filtered_total = library.total;
    library.skipped = skipped;
    library.previewable_total = static_cast<std::uint64_t>(std::ranges::count(photos, true, &Photo::previewable));
    // Every photo that is not previewable counts as raw. For example, 10 photos with 7 previewable
    // give a raw_total of 3.
    library.raw_total = library.total - library.previewable_total;
    library.unreviewed_total = library.total;
    library.extension_counts = count_extensions(photos);
    library.photos = std::move(photos);
    return library;
}

void count_selection_statuses(PhotoLibrary& library) {
    auto with_status = [&](std::string_view status) {
        return static_cast<std::uint64_t>(std::ranges::count(library.photos, status, &Photo::selection_status));
    };
    library.unreviewed_total = with_status("unreviewed");
    library.selected_total = with_status("selected");
    library.rejected_total = with_status("rejected");
}

void cut_to_page(PhotoLibrary& library) {
    // A list of PHOTO_PAGE_LIMIT or fewer photos is left untouched, and the totals set earlier
    // still count every photo.
    if (library.photos.size() > PHOTO_PAGE_LIMIT) library.photos.resize(PHOTO_PAGE_LIMIT);
}

}  // namespace luia
