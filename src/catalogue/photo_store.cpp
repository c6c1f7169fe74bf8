#include "catalogue/photo_store.h"

#include "catalogue/timestamp.h"

namespace luia {

Status store_import(sql::Connection& db, const std::string& project_id, const PhotoLibrary& library) {
    auto transaction = sql::Transaction::begin(db);
    if (!transaction) return fail("Nao consegui iniciar a importacao: " + transaction.error());

    if (auto removed = db.run("DELETE FROM photos WHERE project_id = ?1", project_id); !removed)
        return fail("Nao consegui limpar a importacao anterior: " + removed.error());

    const std::string imported_at = timestamp_now();
    auto insert = db.prepare(
        "INSERT INTO photos (project_id, name, path, extension, size_bytes, previewable, selection_status, "
        "ai_score, rating, imported_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    if (!insert) return fail("Nao consegui preparar as fotos: " + insert.error());
    for (const Photo& photo : library.photos) {
        insert->reset();
        auto saved = insert->bind_all(project_id, photo.name,
                                      photo.path, photo.extension,
                                      photo.sizeBytes, std::int64_t{photo.previewable ? 1 : 0}, "unreviewed",
                                      std::nullopt, std::int64_t{0}, imported_at);
        if (saved) saved = insert->run();
        if (!saved) return fail("Nao consegui salvar uma foto: " + saved.error());
    }

    auto updated = db.run("UPDATE projects SET folder_path = ?1, photo_count = ?2, status = 'ready' WHERE id = ?3",
                            library.folderPath, static_cast<std::int64_t>(library.total),
                            project_id);
    if (!updated) return fail("Nao consegui atualizar o projeto: " + updated.error());

    if (auto committed = transaction->commit(); !committed)
        return fail("Nao consegui finalizar a importacao: " + committed.error());
    return {};
}

Outcome<std::optional<std::string>> project_folder_path(sql::Connection& db, const std::string& project_id) {
    const std::string failure = "Nao consegui localizar a pasta do projeto: ";
    auto stmt = db.prepare("SELECT folder_path FROM projects WHERE id = ?1");
    if (!stmt) return fail(failure + stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound) return fail(failure + bound.error());
    auto row = stmt->step();
    if (!row) return fail(failure + row.error());
    if (!*row) return fail("Projeto nao encontrado.");
    auto folder = stmt->optional_text(0);
    if (!folder) return fail(failure + folder.error());
    return *folder;
}

}  // namespace luia
