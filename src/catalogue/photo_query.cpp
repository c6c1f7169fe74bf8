/*
 * Builds the photo library page. photo_filter_conditions turns the search and filters into a WHERE
 * clause of anonymous '?' placeholders with a parallel parameter list. library_counts takes
 * project-wide totals from the photo_counts summary instead of counting photo rows.
 * query_photo_library then reads one page of rows through an index chosen by the active filter. It
 * counts matches with a separate COUNT(*) only when a name search fills the page. The same
 * conditions object feeds the page query and that count.
 */
#include "catalogue/photo_query.h"

#include <map>

#include "catalogue/photo_counts.h"
#include "catalogue/photo_store.h"
#include "catalogue/projects.h"
#include "catalogue/unicode_text.h"

namespace luia {
namespace {

// Binds the parameters in order, starting at position 1. Positions follow list order, so the
// placeholders in the text must appear in the same order as the parameters.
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

// The project-wide counts of a library: the totals and one count per extension.
struct LibraryCounts {
    // Project-wide sums over all summary rows, whatever the filters.
    std::uint64_t total = 0, previewable = 0, unreviewed = 0, selected = 0, rejected = 0;
    std::vector<ExtensionCount> extensions;
    // The photos that pass the extension and status filters, when no name
    // search is active.
    std::uint64_t matching = 0;
};

// Example: the rows (jpg, selected, previewable, 4), (cr2, selected, not previewable, 2) and (jpg,
// unreviewed, previewable, 3) with the status filter "selected" give total 9, previewable 7,
// selected 6, unreviewed 3 and matching 6. The extension counts come out as cr2 2 and jpg 7.
Outcome<LibraryCounts> library_counts(sql::Connection& db, const std::string& project_id,
                                      const PhotoFilterConditions& filters) {
    auto rows = read_photo_counts(db, project_id);
    if (!rows) return fail_with("Nao consegui resumir a biblioteca: ", rows.error());
    LibraryCounts counts;
    std::map<std::string, std::uint64_t> per_extension;
    for (const PhotoCount& row : *rows) {
        counts.total += row.photos;
        per_extension[row.extension] += row.photos;
        if (row.previewable) counts.previewable += row.photos;
        if (row.selection_status == "unreviewed") counts.unreviewed += row.photos;
        if (row.selection_status == "selected") counts.selected += row.photos;
        if (row.selection_status == "rejected") counts.rejected += row.photos;
        if ((!filters.extension || row.extension == *filters.extension) &&
            (!filters.status || row.selection_status == *filters.status))
            counts.matching += row.photos;
    }
    // std::map orders by the extension's bytes, as the database's text order does.
    for (auto& [extension, count] : per_extension) counts.extensions.push_back({extension, count});
    return counts;
}

Outcome<std::uint64_t> filtered_count(sql::Connection& db, std::string_view from,
                                      const PhotoFilterConditions& conditions) {
    // Only fixed text is spliced into the SQL: the table with its INDEXED BY clause and the
    // conditions. Every user value goes through a parameter.
    auto stmt = db.prepare("SELECT COUNT(*) FROM " + std::string(from) + " WHERE " + conditions.text);
    if (!stmt) return fail(stmt.error());
    if (auto bound = bind_parameters(*stmt, conditions.parameters); !bound) return fail(bound.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    auto count = stmt->int64(0);
    if (!count) return fail(count.error());
    // Negative counts are answered as 0.
    return count_value(*count);
}

}  // namespace

// Returns a view of a string literal, never a view of the input, so the result outlives `text`.
std::string_view normalize_selection_status(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed == "selected") return "selected";
    if (trimmed == "rejected") return "rejected";
    return "unreviewed";
}

// Reads columns 0 to 7 by position, so any select list used with it must give name, path,
// extension, size, preview flag, status, AI score and rating, in that order.
Outcome<Photo> photo_from_row(const sql::Statement& row) {
    sql::RowReader read(row);
    Photo photo{
        .name = read.text(0),
        .path = read.text(1),
        .extension = read.text(2),
        .size_bytes = read.int64(3),
        .previewable = read.int64(4) != 0,
        .selection_status = read.text(5),
        .ai_score = read.optional_real(6),
        .rating = read.int64(7),
    };
    if (!read.status()) return fail(read.status().error());
    return photo;
}

Outcome<std::vector<Photo>> query_photos(sql::Connection& db, std::string_view query,
                                         const std::vector<QueryParameter>& parameters) {
    auto stmt = db.prepare(query);
    if (!stmt) return fail_with("Nao consegui preparar a lista de fotos: ", stmt.error());
    if (auto bound = bind_parameters(*stmt, parameters); !bound)
        return fail_with("Nao consegui ler a lista de fotos: ", bound.error());
    // Each row that fails to read ends the whole list with that error.
    return sql::collect_rows(*stmt, photo_from_row, "Nao consegui montar uma foto: ");
}

PhotoFilterConditions photo_filter_conditions(const std::string& project_id, std::string_view search_text,
                                              std::string_view extension_filter, std::string_view status_filter) {
    PhotoFilterConditions conditions;
    conditions.text = "project_id = ?";
    conditions.parameters.emplace_back(project_id);
    // Adds a condition and its parameter together, so placeholders and parameters stay aligned.
    auto add = [&](std::string_view condition, std::string value) {
        conditions.text += " AND ";
        conditions.text += condition;
        conditions.parameters.emplace_back(std::move(value));
    };
    if (const std::string_view search = trim_white_space(search_text); !search.empty()) {
        conditions.searches_names = true;
        // Matches the trimmed search anywhere in the name: "IMG" becomes "%IMG%".
        add("name LIKE ?", "%" + std::string(search) + "%");
    }
    // The extension is trimmed and lower-cased, so " JPG " filters on "jpg". Its value is also
    // kept for library_counts.
    if (std::string extension = to_lower_case(trim_white_space(extension_filter));
        !extension.empty() && extension != "all") {
        add("extension = ?", extension);
        conditions.extension = std::move(extension);
    }
    // "all" disables the status filter only as sent, untrimmed and in lower case.
    if (!trim_white_space(status_filter).empty() && status_filter != "all") {
        // Any other non-empty value filters on one of the three statuses; an unknown word such as
        // "bogus" filters on "unreviewed".
        conditions.status = std::string(normalize_selection_status(status_filter));
        add("selection_status = ?", *conditions.status);
    }
    return conditions;
}

Outcome<PhotoLibrary> query_photo_library(sql::Connection& db, const std::string& project_id,
                                          std::string_view search_text, std::string_view extension_filter,
                                          std::string_view status_filter) {
    // An unknown project fails here, before any counting or reading.
    if (auto exists = ensure_project_exists(db, project_id); !exists) return fail(exists.error());
    auto folder = project_folder_path(db, project_id);
    if (!folder) return fail(folder.error());

    const PhotoFilterConditions conditions =
        photo_filter_conditions(project_id, search_text, extension_filter, status_filter);
    auto counts = library_counts(db, project_id, conditions);
    if (!counts) return fail(counts.error());

    // Each page walks an index in name order: the status one when that filter
    // is on (it holds the extension too), else the extension one, else names.
    const std::string from =
        std::string("photos INDEXED BY ") + (conditions.status      ? "photos_project_status_idx"
                                             : conditions.extension ? "photos_project_extension_idx"
                                                                    : "photos_project_name_idx");
    // The page limit goes last because "LIMIT ?" is the last placeholder in the page query.
    std::vector<QueryParameter> page_parameters = conditions.parameters;
    page_parameters.emplace_back(static_cast<std::int64_t>(PHOTO_PAGE_LIMIT));
    auto photos = query_photos(db,
                               "SELECT " + std::string(PHOTO_COLUMNS) + " FROM " + from + " WHERE " + conditions.text +
                                   " ORDER BY name LIMIT ?",
                               page_parameters);
    if (!photos) return fail(photos.error());

    // Without a name search the counts give the number that pass; with one, a
    // page that is not full holds every match, and only a full page needs the
    // count of all.
    std::uint64_t matching = counts->matching;
    if (conditions.searches_names) {
        matching = photos->size();
        // A page holding exactly the limit may have more matches beyond it, so only then are all
        // matches counted, through the same index and conditions.
        if (photos->size() == PHOTO_PAGE_LIMIT) {
            auto all = filtered_count(db, from, conditions);
            if (!all) return fail_with("Nao consegui contar as fotos: ", all.error());
            matching = *all;
        }
    }

    PhotoLibrary library;
    // A project with no saved folder answers an empty folder path.
    library.folder_path = folder->value_or("");
    library.total = counts->total;
    library.filtered_total = matching;
    // A query imports nothing, so nothing is skipped.
    library.skipped = 0;
    library.previewable_total = counts->previewable;
    // Previewable is summed over a subset of the same rows, so this subtraction cannot go below
    // zero.
    library.raw_total = counts->total - counts->previewable;
    library.unreviewed_total = counts->unreviewed;
    library.selected_total = counts->selected;
    library.rejected_total = counts->rejected;
    library.extension_counts = std::move(counts->extensions);
    library.photos = std::move(*photos);
    return library;
}

Outcome<Photo> load_photo(sql::Connection& db, const std::string& project_id, const std::string& path) {
    const std::string failure = "Nao consegui carregar a foto: ";
    auto read = db.prepare("SELECT " + std::string(PHOTO_COLUMNS) + " FROM photos WHERE project_id = ?1 AND path = ?2");
    if (!read) return fail_with(failure, read.error());
    if (auto bound = read->bind_all(project_id, path); !bound) return fail_with(failure, bound.error());
    auto row = read->step();
    if (!row) return fail_with(failure, row.error());
    // A missing photo is told apart from read errors with its own message.
    if (!*row) return fail("Foto nao encontrada.");
    auto photo = photo_from_row(*read);
    if (!photo) return fail_with(failure, photo.error());
    return photo;
}

// Export takes only previewable photos, all of them in name order with no page limit; when
// only_selected is set, it takes just the "selected" ones.
Outcome<std::vector<Photo>> export_photos(sql::Connection& db, const std::string& project_id, bool only_selected) {
    return query_photos(db,
                        "SELECT " + std::string(PHOTO_COLUMNS) +
                            " FROM photos WHERE project_id = ?1 AND previewable <> 0" +
                            (only_selected ? " AND selection_status = 'selected'" : "") + " ORDER BY name ASC",
                        {project_id});
}

}  // namespace luia
