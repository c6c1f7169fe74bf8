#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sqlite.h"
#include "model/outcome.h"
#include "model/records.h"

namespace luia {

// The `photo_counts` table: how many of a project's photo rows carry each
// extension, selection status and preview flag. Every write to `photos` keeps
// it equal to a GROUP BY over the rows, in the same transaction, so a library
// query reads a few dozen rows instead of counting a whole project.
inline constexpr std::string_view PHOTO_COUNTS_TABLE = R"sql(
CREATE TABLE photo_counts (
  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
  extension TEXT NOT NULL,
  selection_status TEXT NOT NULL,
  previewable INTEGER NOT NULL,
  photos INTEGER NOT NULL,
  PRIMARY KEY (project_id, extension, selection_status, previewable)
) WITHOUT ROWID;
)sql";

// The counts of every project taken from the rows: fills a new table.
inline constexpr std::string_view COUNT_ALL_PHOTO_ROWS = R"sql(
INSERT INTO photo_counts (project_id, extension, selection_status, previewable, photos)
SELECT project_id, extension, selection_status, previewable <> 0, COUNT(*) FROM photos
WHERE project_id IN (SELECT id FROM projects) GROUP BY 1, 2, 3, 4;
)sql";

struct PhotoCount {
    std::string extension;
    std::string selection_status;
    bool previewable = false;
    std::uint64_t photos = 0;
};

// The project's counts, only the keys that hold photos.
Outcome<std::vector<PhotoCount>> read_photo_counts(sql::Connection& db, const std::string& project_id);

// Replaces the project's counts with those of `photos` (its whole catalogue).
Status replace_photo_counts(sql::Connection& db, const std::string& project_id, const std::vector<Photo>& photos);

// Moves one photo row, found by path, from its current selection status to
// `status` in the counts; call it before the row itself changes.
Status move_photo_count(sql::Connection& db, const std::string& project_id, const std::string& path,
                        std::string_view status);

// Drops the project's counts, with all of its photo rows.
Status clear_photo_counts(sql::Connection& db, const std::string& project_id);

}  // namespace luia
