#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// The most photos that one library answer lists.
inline constexpr std::size_t PHOTO_PAGE_LIMIT = 240;

// The eight columns every photo query selects, in the order photo_from_row reads them.
inline constexpr std::string_view PHOTO_COLUMNS =
    "name, path, extension, size_bytes, previewable, selection_status, ai_score, rating";

// "selected" or "rejected" when the trimmed text is exactly that word, else "unreviewed".
std::string_view normalize_selection_status(std::string_view text);

// The Photo of a row of PHOTO_COLUMNS; a value of another storage type fails.
Outcome<Photo> photo_from_row(const sql::Statement& row);

using QueryParameter = std::variant<std::string, std::int64_t>;

// Runs a query that selects PHOTO_COLUMNS, binding `parameters` to ?1..?n,
// and answers every row's Photo in the query's order.
Outcome<std::vector<Photo>> query_photos(sql::Connection& db, std::string_view query,
                                         const std::vector<QueryParameter>& parameters);

// The WHERE conditions of a library query and their parameters, in order.
struct PhotoFilterConditions {
    std::string text;
    std::vector<QueryParameter> parameters;
    // The active filters: whether names are searched, and the normalised
    // extension and status.
    bool searches_names = false;
    std::optional<std::string> extension, status;
};

// The project condition plus each active filter: a name search (LIKE, its
// wildcards left active), an extension and a selection status.
PhotoFilterConditions photo_filter_conditions(const std::string& project_id, std::string_view search_text,
                                              std::string_view extension_filter, std::string_view status_filter);

// A project's library: project-wide counts, the number of photos that pass
// the filters and the first PHOTO_PAGE_LIMIT of them by name.
Outcome<PhotoLibrary> query_photo_library(sql::Connection& db, const std::string& project_id,
                                          std::string_view search_text, std::string_view extension_filter,
                                          std::string_view status_filter);

// The photo row of that path in the project.
Outcome<Photo> load_photo(sql::Connection& db, const std::string& project_id, const std::string& path);

// The project's previewable photos by name, only the selected ones when
// `only_selected`.
Outcome<std::vector<Photo>> export_photos(sql::Connection& db, const std::string& project_id, bool only_selected);

}  // namespace luia
