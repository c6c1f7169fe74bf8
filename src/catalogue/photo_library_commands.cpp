#include "catalogue/photo_library_commands.h"

#include <algorithm>

#include "catalogue/database.h"
#include "catalogue/photo_counts.h"
#include "catalogue/photo_query.h"

namespace luia {

Outcome<PhotoLibrary> get_project_photos(AppHandle& app, const std::string& project_id) {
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
    const std::string_view status = normalize_selection_status(payload.selectionStatus);
    const std::int64_t rating = std::clamp<std::int64_t>(payload.rating, 0, 100);

    {
        // The row and the project counts change together.
        const std::string failure = "Nao consegui salvar a selecao da foto: ";
        auto transaction = sql::Transaction::begin(*db);
        if (!transaction) return fail(failure + transaction.error());
        if (auto counted = move_photo_count(*db, payload.projectId, payload.path, status); !counted)
            return fail(failure + counted.error());
        auto updated = db->run(
            "UPDATE photos SET selection_status = ?1, rating = ?2 WHERE project_id = ?3 AND path = ?4", status,
            rating, payload.projectId, payload.path);
        if (!updated) return fail(failure + updated.error());
        if (auto committed = transaction->commit(); !committed) return fail(failure + committed.error());
    }

    const std::string failure = "Nao consegui carregar a foto: ";
    auto read = db->prepare("SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE project_id = ?1 AND path = ?2");
    if (!read) return fail(failure + read.error());
    if (auto bound = read->bind_all(payload.projectId, payload.path); !bound)
        return fail(failure + bound.error());
    auto row = read->step();
    if (!row) return fail(failure + row.error());
    if (!*row) return fail("Foto nao encontrada.");
    auto photo = photo_from_row(*read);
    if (!photo) return fail(failure + photo.error());
    return photo;
}

}  // namespace luia
