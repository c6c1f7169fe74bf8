#include "catalogue/photo_query.h"

#include "catalogue/photo_extensions.h"
#include "catalogue/photo_store.h"
#include "catalogue/projects.h"
#include "catalogue/unicode_text.h"

namespace luia {
namespace {

Status bind_parameters(sql::Statement& stmt, const std::vector<QueryParameter>& parameters) {
    int index = 0;
    for (const QueryParameter& parameter : parameters) {
        ++index;
        auto bound = std::holds_alternative<std::string>(parameter)
                         ? stmt.bind(index, std::get<std::string>(parameter))
                         : stmt.bind(index, std::get<std::int64_t>(parameter));
        if (!bound) return bound;
    }
    return {};
}

// Counts that the database keeps as signed integers, answered as unsigned.
std::uint64_t count_value(std::int64_t value) { return value < 0 ? 0 : static_cast<std::uint64_t>(value); }

struct Summary {
    std::uint64_t total = 0, previewable = 0, unreviewed = 0, selected = 0, rejected = 0;
};

Outcome<Summary> library_summary(sql::Connection& db, const std::string& project_id) {
    auto stmt = db.prepare(
        "SELECT COUNT(*), COALESCE(SUM(previewable <> 0), 0), COALESCE(SUM(selection_status = 'unreviewed'), 0), "
        "COALESCE(SUM(selection_status = 'selected'), 0), COALESCE(SUM(selection_status = 'rejected'), 0) "
        "FROM photos WHERE project_id = ?1");
    if (!stmt) return fail(stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound) return fail(bound.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    Summary summary;
    std::uint64_t* fields[] = {&summary.total, &summary.previewable, &summary.unreviewed, &summary.selected,
                               &summary.rejected};
    for (int column = 0; column < 5; ++column) {
        auto value = stmt->int64(column);
        if (!value) return fail(value.error());
        *fields[column] = count_value(*value);
    }
    return summary;
}

Outcome<std::vector<ExtensionCount>> library_extension_counts(sql::Connection& db, const std::string& project_id) {
    auto stmt = db.prepare(
        "SELECT extension, COUNT(*) FROM photos WHERE project_id = ?1 GROUP BY extension ORDER BY extension");
    if (!stmt) return fail("Nao consegui preparar os filtros da biblioteca: " + stmt.error());
    if (auto bound = stmt->bind(1, project_id); !bound)
        return fail("Nao consegui ler os filtros da biblioteca: " + bound.error());
    std::vector<ExtensionCount> counts;
    for (;;) {
        auto row = stmt->step();
        if (!row) return fail("Nao consegui montar um filtro: " + row.error());
        if (!*row) return counts;
        auto extension = stmt->text(0);
        auto count = stmt->int64(1);
        if (!extension) return fail("Nao consegui montar um filtro: " + extension.error());
        if (!count) return fail("Nao consegui montar um filtro: " + count.error());
        counts.push_back({std::move(*extension), count_value(*count)});
    }
}

Outcome<std::uint64_t> filtered_count(sql::Connection& db, const PhotoFilterConditions& conditions) {
    auto stmt = db.prepare("SELECT COUNT(*) FROM photos WHERE " + conditions.text);
    if (!stmt) return fail(stmt.error());
    if (auto bound = bind_parameters(*stmt, conditions.parameters); !bound) return fail(bound.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    auto count = stmt->int64(0);
    if (!count) return fail(count.error());
    return count_value(*count);
}

}  // namespace

std::string_view normalize_selection_status(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed == "selected") return "selected";
    if (trimmed == "rejected") return "rejected";
    return "unreviewed";
}

Outcome<Photo> photo_from_row(const sql::Statement& row) {
    Photo photo;
    auto name = row.text(0);
    auto path = row.text(1);
    auto extension = row.text(2);
    auto size = row.int64(3);
    auto previewable = row.int64(4);
    auto status = row.text(5);
    auto score = row.optional_real(6);
    auto rating = row.int64(7);
    if (!name) return fail(name.error());
    if (!path) return fail(path.error());
    if (!extension) return fail(extension.error());
    if (!size) return fail(size.error());
    if (!previewable) return fail(previewable.error());
    if (!status) return fail(status.error());
    if (!score) return fail(score.error());
    if (!rating) return fail(rating.error());
    photo.name = std::move(*name);
    photo.path = std::move(*path);
    photo.extension = std::move(*extension);
    photo.sizeBytes = *size;
    photo.previewable = *previewable != 0;
    photo.selectionStatus = std::move(*status);
    photo.aiScore = *score;
    photo.rating = *rating;
    return photo;
}

Outcome<std::vector<Photo>> query_photos(sql::Connection& db, std::string_view query,
                                         const std::vector<QueryParameter>& parameters) {
    auto stmt = db.prepare(query);
    if (!stmt) return fail("Nao consegui preparar a lista de fotos: " + stmt.error());
    if (auto bound = bind_parameters(*stmt, parameters); !bound)
        return fail("Nao consegui ler a lista de fotos: " + bound.error());
    std::vector<Photo> photos;
    for (;;) {
        auto row = stmt->step();
        if (!row) return fail("Nao consegui montar uma foto: " + row.error());
        if (!*row) return photos;
        auto photo = photo_from_row(*stmt);
        if (!photo) return fail("Nao consegui montar uma foto: " + photo.error());
        photos.push_back(std::move(*photo));
    }
}

PhotoFilterConditions photo_filter_conditions(const std::string& project_id, std::string_view search_text,
                                              std::string_view extension_filter, std::string_view status_filter) {
    PhotoFilterConditions conditions{"project_id = ?", {project_id}};
    auto add = [&](std::string_view condition, std::string value) {
        conditions.text += " AND ";
        conditions.text += condition;
        conditions.parameters.emplace_back(std::move(value));
    };
    if (const std::string_view search = trim_white_space(search_text); !search.empty())
        add("name LIKE ?", "%" + std::string(search) + "%");
    if (const std::string extension = to_lower_case(trim_white_space(extension_filter));
        !extension.empty() && extension != "all")
        add("extension = ?", extension);
    // "all" disables the status filter only as sent, untrimmed and in lower case.
    if (!trim_white_space(status_filter).empty() && status_filter != "all")
        add("selection_status = ?", std::string(normalize_selection_status(status_filter)));
    return conditions;
}

Outcome<PhotoLibrary> query_photo_library(sql::Connection& db, const std::string& project_id,
                                          std::string_view search_text, std::string_view extension_filter,
                                          std::string_view status_filter) {
    if (auto exists = ensure_project_exists(db, project_id); !exists) return fail(exists.error());
    auto folder = project_folder_path(db, project_id);
    if (!folder) return fail(folder.error());

    auto summary = library_summary(db, project_id);
    if (!summary) return fail("Nao consegui resumir a biblioteca: " + summary.error());
    auto extension_counts = library_extension_counts(db, project_id);
    if (!extension_counts) return fail(extension_counts.error());

    PhotoFilterConditions conditions = photo_filter_conditions(project_id, search_text, extension_filter, status_filter);
    auto matching = filtered_count(db, conditions);
    if (!matching) return fail("Nao consegui contar as fotos: " + matching.error());

    conditions.parameters.emplace_back(static_cast<std::int64_t>(PHOTO_PAGE_LIMIT));
    auto photos = query_photos(db,
                               "SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE " + conditions.text +
                                   " ORDER BY name LIMIT ?",
                               conditions.parameters);
    if (!photos) return fail(photos.error());

    PhotoLibrary library;
    library.folderPath = folder->value_or("");
    library.total = summary->total;
    library.filteredTotal = *matching;
    library.skipped = 0;
    library.previewableTotal = summary->previewable;
    library.rawTotal = summary->total > summary->previewable ? summary->total - summary->previewable : 0;
    library.unreviewedTotal = summary->unreviewed;
    library.selectedTotal = summary->selected;
    library.rejectedTotal = summary->rejected;
    library.extensionCounts = std::move(*extension_counts);
    library.photos = std::move(*photos);
    return library;
}

}  // namespace luia
