/*
 * Commands for the photo library page. Each call opens the database, delegates to the query or
 * store functions, and passes their errors on.
 */
#include "catalogue/photo_library_commands.h"

#include <algorithm>

#include "catalogue/database.h"
#include "catalogue/photo_query.h"
#include "catalogue/photo_store.h"

namespace luia {

Outcome<PhotoLibrary> get_project_photos(AppHandle& app, const std::string& project_id) {
    // An empty search and "all" for both filters turn off all three filters.
    return query_project_photos(app, project_id, "", "all", "all");
}

Outcome<PhotoLibrary> query_project_photos(AppHandle& app, const std::string& project_id,
                                           const std::string& search_term, const std::string& extension_filter,
                                           const std::string& status_filter) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    return query_photo_library(*db, project_id, search_term, extension_filter, status_filter);
}

Outcome<Photo> update_photo_selection(AppHandle& app, const UpdatePhotoSelectionPayload& payload) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    // Anything other than "selected" or "rejected", after trimming, is stored as "unreviewed".
    const std::string_view status = normalize_selection_status(payload.selection_status);
    // Out-of-range ratings are clamped, not refused: 150 becomes 100 and -5 becomes 0.
    const std::int64_t rating = std::clamp<std::int64_t>(payload.rating, 0, 100);

    if (auto stored = store_photo_selection(*db, payload.project_id, payload.path, status, rating); !stored)
        return fail(stored.error());
    // Answers the photo as read back from the database after the write.
    return load_photo(*db, payload.project_id, payload.path);
}

}  // namespace luia
