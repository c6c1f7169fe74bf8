/*
 * Offers three ways to fill a project's catalogue: a picked folder, picked files, or the folder
 * saved with the project. Each builds a PhotoLibrary, stores all of it through store_import, and
 * answers only its first page. A cancelled dialog fails with "Selecao cancelada." before the
 * database is opened.
 */
#include "catalogue/photo_import_commands.h"

#include <unordered_set>

#include "catalogue/database.h"
#include "catalogue/import_library.h"
#include "catalogue/photo_scan.h"
#include "catalogue/photo_store.h"
#include "catalogue/projects.h"
#include "image/photo_extensions.h"
#include "model/path_text.h"

namespace luia {
namespace {

// Stores the library as the project's catalogue and answers its first page.
Outcome<PhotoLibrary> store_and_answer(sql::Connection& db, const std::string& project_id, PhotoLibrary library) {
    // The whole library is stored before it is cut down. The cut changes only this by-value copy
    // that is answered.
    if (auto stored = store_import(db, project_id, library); !stored) return fail(stored.error());
    cut_to_page(library);
    return library;
}

// Checks that the project exists before any scan, so an unknown id fails without walking the disk.
Outcome<sql::Connection> open_project_database(const AppHandle& app, const std::string& project_id) {
    auto db = open_database(app);
    if (!db) return db;
    if (auto exists = ensure_project_exists(*db, project_id); !exists) return fail(exists.error());
    return db;
}

// Lists every catalogued extension, in table order, under the label "Fotos".
FileFilter photo_file_filter() {
    FileFilter filter{"Fotos", {}};
    for (const PhotoExtension& extension : PHOTO_EXTENSIONS) filter.extensions.emplace_back(extension.name);
    return filter;
}

}  // namespace

Outcome<PhotoLibrary> import_photo_folder(AppHandle& app, const std::string& project_id) {
    const auto folder = app.pick_folder("Selecionar pasta de fotos");
    if (!folder) return fail("Selecao cancelada.");
    auto db = open_project_database(app, project_id);
    if (!db) return fail(db.error());
    auto library = scan_photo_folder(*folder);
    if (!library) return fail(library.error());
    return store_and_answer(*db, project_id, std::move(*library));
}

Outcome<PhotoLibrary> import_photo_files(AppHandle& app, const std::string& project_id) {
    const auto picked = app.pick_files("Selecionar fotos", photo_file_filter());
    if (!picked) return fail("Selecao cancelada.");
    auto db = open_project_database(app, project_id);
    if (!db) return fail(db.error());

    // Counts picks left out of the catalogue: repeated paths, files that could not be classified,
    // and files that are not photos.
    std::uint64_t skipped = 0;
    std::unordered_set<std::string> seen;
    std::vector<Photo> photos;
    for (const std::filesystem::path& path : *picked) {
        // Duplicates are judged by path text, so two byte paths that map to the same text with
        // U+FFFD count as one.
        if (!seen.insert(path_text(path)).second) {
            ++skipped;
            continue;
        }
        auto photo = classify_photo_file(path);
        // Both an error and an empty answer from the classifier count as skipped.
        if (photo && *photo)
            photos.push_back(std::move(**photo));
        else
            ++skipped;
    }
    // When no pick is a photo, nothing is stored and the existing catalogue stays as it was.
    if (photos.empty()) return fail("Nenhuma foto compativel selecionada.");
    // Files come from anywhere, so the library gets an empty folder path.
    return store_and_answer(*db, project_id, import_library("", std::move(photos), skipped));
}

Outcome<PhotoLibrary> reimport_photo_folder(AppHandle& app, const std::string& project_id) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    // The folder lookup has two outcomes: a read error, or a missing folder, which gets its own
    // message below.
    auto folder = project_folder_path(*db, project_id);
    if (!folder) return fail(folder.error());
    if (!*folder) return fail("Este projeto ainda nao tem uma pasta salva.");
    auto library = scan_photo_folder(std::filesystem::path(**folder));
    if (!library) return fail(library.error());
    return store_and_answer(*db, project_id, std::move(*library));
}

}  // namespace luia
