/*
 * Keeps the photo_counts summary table: rows keyed by extension, selection status and preview
 * flag, each with a photo count. The table can be read, rebuilt from a whole catalogue, moved by
 * one photo when a selection changes, or cleared. Reads skip keys whose count has dropped to zero.
 * Zero rows do arise, because moving a photo decrements its old key and never deletes the row.
 */
#include "catalogue/photo_counts.h"

#include <map>
#include <tuple>

namespace luia {

// Asks only for keys with photos > 0, which also makes the unsigned cast below exact.
Outcome<std::vector<PhotoCount>> read_photo_counts(sql::Connection& db, const std::string& project_id) {
    auto stmt = db.prepare(
        "SELECT extension, selection_status, previewable, photos FROM photo_counts WHERE project_id = ?1 AND "
        "photos > 0");
    if (!stmt) return fail(stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound) return fail(bound.error());
    return sql::collect_rows(
        *stmt,
        [](const sql::Statement& row) -> Outcome<PhotoCount> {
            // The reader keeps its first error, so the result is checked once, after all four
            // columns are read.
            sql::RowReader read(row);
            PhotoCount count{
                .extension = read.text(0),
                .selection_status = read.text(1),
                .previewable = read.int64(2) != 0,
                .photos = static_cast<std::uint64_t>(read.int64(3)),
            };
            if (!read.status()) return fail(read.status().error());
            return count;
        },
        "");
}

// Clears the project's rows first, then groups the photos in memory. For example, three
// previewable unreviewed jpg photos and one cr2 give two rows, with counts 3 and 1. The map keys
// are views into `photos`, so they stay valid for this call only.
Status replace_photo_counts(sql::Connection& db, const std::string& project_id, const std::vector<Photo>& photos) {
    if (auto cleared = clear_photo_counts(db, project_id); !cleared) return cleared;
    std::map<std::tuple<std::string_view, std::string_view, bool>, std::int64_t> counts;
    for (const Photo& photo : photos) ++counts[{photo.extension, photo.selection_status, photo.previewable}];
    auto insert = db.prepare(
        "INSERT INTO photo_counts (project_id, extension, selection_status, previewable, photos) "
        "VALUES (?1, ?2, ?3, ?4, ?5)");
    if (!insert) return fail(insert.error());
    for (const auto& [key, photos_with_key] : counts) {
        const auto& [extension, status, previewable] = key;
        // Resets the statement so that it can be bound and run again for the next key.
        insert->reset();
        auto saved = insert->bind_all(project_id, extension, status, std::int64_t{previewable}, photos_with_key);
        // Runs only when binding succeeded; the first failure is returned and the keys after it
        // are not written.
        if (saved) saved = insert->run();
        if (!saved) return saved;
    }
    return {};
}

Status move_photo_count(sql::Connection& db, const std::string& project_id, const std::string& path,
                        std::string_view status) {
    // Nothing moves when the row is missing or already has the status.
    auto taken = db.run(
        "UPDATE photo_counts SET photos = photos - 1 WHERE (project_id, extension, selection_status, previewable) = "
        "(SELECT project_id, extension, selection_status, previewable <> 0 FROM photos "
        "WHERE project_id = ?1 AND path = ?2 AND selection_status <> ?3)",
        project_id, path, status);
    // No changed row means either no photo with that path exists or it already has the status;
    // then the target count is left untouched.
    if (!taken || db.changes() == 0) return taken;
    // Takes the extension and preview flag from the photo row, which still holds its old values,
    // and adds one to the target key, creating that key at 1 if it is missing.
    return db.run(
        "INSERT INTO photo_counts (project_id, extension, selection_status, previewable, photos) "
        "SELECT project_id, extension, ?3, previewable <> 0, 1 FROM photos WHERE project_id = ?1 AND path = ?2 "
        "ON CONFLICT DO UPDATE SET photos = photos + 1",
        project_id, path, status);
}

// Deletes every summary row of the project; the photo rows themselves are left alone.
Status clear_photo_counts(sql::Connection& db, const std::string& project_id) {
    return db.run("DELETE FROM photo_counts WHERE project_id = ?1", project_id);
}

}  // namespace luia
