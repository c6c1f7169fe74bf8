/*
 * Keeps a project's photo rows in the database in step with a scanned library, and edits or clears
 * them. store_import reads the project's existing rows through stored_photos and matches library
 * photos to them by path. It then deletes rows that are unmatched or unreadable, inserts new
 * photos, rewrites the file fields of matched rows that changed, and finally replaces the counts
 * and project fields, all inside one transaction. store_photo_selection and clear_import also wrap
 * their writes in a transaction so rows and counts change together, and project_folder_path reads
 * the saved folder text.
 */
#include "catalogue/photo_store.h"

#include <unordered_map>
#include <vector>

#include "catalogue/import_library.h"
#include "catalogue/photo_counts.h"
#include "model/timestamp.h"

namespace luia {

namespace {

// A photo row of the project before the import: what the import compares and
// what it keeps.
struct StoredPhoto {
    // Row id, which the delete and refresh statements address the row by.
    std::int64_t id = 0;
    std::string name, extension;
    std::int64_t size_bytes = 0;
    bool previewable = false;
    std::string selection_status;
    std::int64_t rating = 0;
    // Set by store_import when a library photo claims this row, so a second photo with the same
    // path does not reuse it and goes to the insert instead.
    bool found = false;  // the scan has it again
};

struct StoredPhotos {
    // Keyed by path text, matched against Photo::path; emplace keeps the first row if a path is
    // answered twice.
    std::unordered_map<std::string, StoredPhoto> by_path;
    // Rows to delete: those whose culling cannot be read (as if their file
    // were gone, rather than stopping every later import), then those whose
    // file the scan no longer finds.
    std::vector<std::int64_t> dropped;
};

// Steps the query to its end, and any step error fails the whole read. A row whose reads the
// reader reports as failed is listed in dropped by its id instead of being matched.
Outcome<StoredPhotos> stored_photos(sql::Connection& db, const std::string& project_id) {
    auto stmt = db.prepare(
        "SELECT id, path, name, extension, size_bytes, previewable, selection_status, rating FROM photos "
        "WHERE project_id = ?1");
    if (!stmt) return fail(stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound) return fail(bound.error());
    StoredPhotos rows;
    for (;;) {
        auto row = stmt->step();
        if (!row) return fail(row.error());
        // No further row: the collected rows are the answer.
        if (!*row) return rows;
        sql::RowReader read(*stmt);
        std::string path = read.text(1);
        StoredPhoto photo{
            .id = read.int64(0),
            .name = read.text(2),
            .extension = read.text(3),
            .size_bytes = read.int64(4),
            .previewable = read.int64(5) != 0,
            .selection_status = read.text(6),
            .rating = read.int64(7),
            .found = false,
        };
        // The reader is made for this row, so its status covers this row's eight reads.
        if (read.status())
            rows.by_path.emplace(std::move(path), std::move(photo));
        else
            rows.dropped.push_back(photo.id);
    }
}

// Compares only the fields the refresh statement writes. Path is the match key, and status and
// rating are kept, so none of them is compared. Example: a stored size of 1200 against a scanned
// 1300 sends the row to refresh.
bool same_file(const StoredPhoto& stored, const Photo& photo) {
    return stored.name == photo.name && stored.extension == photo.extension && stored.size_bytes == photo.size_bytes &&
           stored.previewable == photo.previewable;
}

}  // namespace

Status store_import(sql::Connection& db, const std::string& project_id, PhotoLibrary& library) {
    auto transaction = sql::Transaction::begin(db);
    if (!transaction) return fail_with("Nao consegui iniciar a importacao: ", transaction.error());

    // Photos whose path the project already has keep their row, status and
    // rating; the rest come in unreviewed at 0, and rows not found are dropped.
    auto stored = stored_photos(db, project_id);
    if (!stored) return fail_with("Nao consegui limpar a importacao anterior: ", stored.error());
    // Parallel to library.photos: null means insert; otherwise it is the matched row to refresh or
    // leave as is.
    std::vector<const StoredPhoto*> kept(library.photos.size(), nullptr);
    for (std::size_t i = 0; i < library.photos.size(); ++i) {
        Photo& photo = library.photos[i];
        photo.selection_status = "unreviewed";
        // ai_score is not read from stored rows, so every photo in the answer carries none; a
        // matched row's stored column is left alone because the refresh does not write it.
        photo.ai_score.reset();
        photo.rating = 0;
        auto row = stored->by_path.find(photo.path);
        // A path met twice is inserted twice and fails on the uniqueness of
        // project and path, as a first import does.
        if (row == stored->by_path.end() || row->second.found) continue;
        row->second.found = true;
        kept[i] = &row->second;
        photo.selection_status = row->second.selection_status;
        photo.rating = row->second.rating;
    }
    // Counted after the kept statuses are copied, so the totals include them.
    count_selection_statuses(library);

    auto remove = db.prepare("DELETE FROM photos WHERE id = ?1");
    if (!remove) return fail_with("Nao consegui limpar a importacao anterior: ", remove.error());
    // Rows no library photo claimed follow the unreadable ones in dropped.
    for (const auto& [path, row] : stored->by_path)
        if (!row.found) stored->dropped.push_back(row.id);
    // Deletes run before inserts, so a photo whose old row was unreadable (and so absent from
    // by_path) can be inserted again without clashing on project and path.
    for (const std::int64_t id : stored->dropped) {
        // The statement is reused, so it is reset before each rebind.
        remove->reset();
        auto removed = remove->bind(1, id);
        if (removed) removed = remove->run();
        if (!removed) return fail_with("Nao consegui limpar a importacao anterior: ", removed.error());
    }

    // One timestamp is shared by every row inserted or refreshed in this import.
    const std::string imported_at = timestamp_now();
    auto insert = db.prepare(
        "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status, "
        "ai_score, rating, imported_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!insert) return fail_with("Nao consegui preparar as fotos: ", insert.error());
    auto refresh = db.prepare(
        "UPDATE photos SET name = ?2, extension = ?3, size_bytes = ?4, previewable = ?5, imported_at = ?6 "
        "WHERE id = ?1");
    if (!refresh) return fail_with("Nao consegui preparar as fotos: ", refresh.error());
    for (std::size_t i = 0; i < library.photos.size(); ++i) {
        const Photo& photo = library.photos[i];
        const std::int64_t previewable = photo.previewable ? 1 : 0;
        Status saved;
        // Three cases: no match inserts; a match with changed file fields refreshes; an unchanged
        // match writes nothing, and saved keeps its default, the success value these functions
        // return as {}.
        if (kept[i] == nullptr) {
            insert->reset();
            saved = insert->bind_all(project_id, photo.name, photo.path, photo.extension, photo.size_bytes, previewable,
                                     photo.selection_status, std::nullopt, photo.rating, imported_at);
            if (saved) saved = insert->run();
        } else if (!same_file(*kept[i], photo)) {
            refresh->reset();
            saved =
                refresh->bind_all(kept[i]->id, photo.name, photo.extension, photo.size_bytes, previewable, imported_at);
            if (saved) saved = refresh->run();
        }
        if (!saved) return fail_with("Nao consegui salvar uma foto: ", saved.error());
    }

    if (auto counted = replace_photo_counts(db, project_id, library.photos); !counted)
        return fail_with("Nao consegui atualizar o projeto: ", counted.error());
    // The stored photo_count is library.total.
    auto updated = db.run("UPDATE projects SET folder_path = ?1, photo_count = ?2, status = 'ready' WHERE id = ?3",
                          library.folder_path, static_cast<std::int64_t>(library.total), project_id);
    if (!updated) return fail_with("Nao consegui atualizar o projeto: ", updated.error());

    if (auto committed = transaction->commit(); !committed)
        return fail_with("Nao consegui finalizar a importacao: ", committed.error());
    return {};
}

// A missing project fails as not found; an empty optional means the row exists but its folder_path
// holds no text.
Outcome<std::optional<std::string>> project_folder_path(sql::Connection& db, const std::string& project_id) {
    const std::string failure = "Nao consegui localizar a pasta do projeto: ";
    auto stmt = db.prepare("SELECT folder_path FROM projects WHERE id = ?1");
    if (!stmt) return fail_with(failure, stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound) return fail_with(failure, bound.error());
    auto row = stmt->step();
    if (!row) return fail_with(failure, row.error());
    if (!*row) return fail("Projeto nao encontrado.");
    auto folder = stmt->optional_text(0);
    if (!folder) return fail_with(failure, folder.error());
    return *folder;
}

// move_photo_count runs before the UPDATE, while the row still has its earlier status.
Status store_photo_selection(sql::Connection& db, const std::string& project_id, const std::string& path,
                             std::string_view status, std::int64_t rating) {
    // The row and the project counts change together.
    const std::string failure = "Nao consegui salvar a selecao da foto: ";
    auto transaction = sql::Transaction::begin(db);
    if (!transaction) return fail_with(failure, transaction.error());
    if (auto counted = move_photo_count(db, project_id, path, status); !counted)
        return fail_with(failure, counted.error());
    auto updated = db.run("UPDATE photos SET selection_status = ?1, rating = ?2 WHERE project_id = ?3 AND path = ?4",
                          status, rating, project_id, path);
    if (!updated) return fail_with(failure, updated.error());
    if (auto committed = transaction->commit(); !committed) return fail_with(failure, committed.error());
    return {};
}

// Removes rows, then counts, then resets the project to no folder, 0 photos and "importing", each
// step with its own failure message.
Status clear_import(sql::Connection& db, const std::string& project_id) {
    auto transaction = sql::Transaction::begin(db);
    if (!transaction) return fail_with("Nao consegui iniciar a limpeza do projeto: ", transaction.error());
    if (auto photos = db.run("DELETE FROM photos WHERE project_id = ?1", project_id); !photos)
        return fail_with("Nao consegui remover as fotos do sistema: ", photos.error());
    if (auto counts = clear_photo_counts(db, project_id); !counts)
        return fail_with("Nao consegui remover as fotos do sistema: ", counts.error());
    if (auto project = db.run(
            "UPDATE projects SET folder_path = NULL, photo_count = 0, status = 'importing' WHERE id = ?1", project_id);
        !project)
        return fail_with("Nao consegui desvincular a pasta do projeto: ", project.error());
    if (auto committed = transaction->commit(); !committed)
        return fail_with("Nao consegui finalizar a limpeza do projeto: ", committed.error());
    return {};
}

}  // namespace luia
