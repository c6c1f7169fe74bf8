#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "catalogue/database.h"
#include "catalogue/photo_counts.h"
#include "catalogue/sqlite.h"
#include "support/test_app.h"

namespace luia::testing {

// Direct access to a test's database file, beside the commands under test.
inline std::filesystem::path database_path(const TestApp& app) { return app.data_dir() / DATABASE_FILE_NAME; }

inline sql::Connection open_file(const std::filesystem::path& file) {
    auto db = sql::Connection::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    EXPECT_TRUE(db.has_value()) << db.error();
    return std::move(*db);
}

// Creates the data folder and opens the file without any schema.
inline sql::Connection open_bare(const TestApp& app) {
    std::filesystem::create_directories(app.data_dir());
    return open_file(database_path(app));
}

inline void execute(sql::Connection& db, std::string_view batch) {
    auto done = db.execute(batch);
    ASSERT_TRUE(done.has_value()) << done.error();
}

// Opens the test's database as the commands do, creating it, and puts the
// rows of `seed` in it.
inline void open_seeded(const TestApp& app, sql::Connection& db, std::string_view seed) {
    auto opened = open_database(app);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    db = std::move(*opened);
    execute(db, seed);
}

// A query stepped to its first row.
inline sql::Statement first_row(sql::Connection& db, std::string_view query) {
    auto stmt = db.prepare(query);
    EXPECT_TRUE(stmt.has_value()) << query << ": " << stmt.error();
    auto row = stmt->step();
    EXPECT_TRUE(row.has_value() && *row) << query;
    return std::move(*stmt);
}

// The single integer that a query gives.
inline std::int64_t scalar(sql::Connection& db, std::string_view query) {
    auto value = first_row(db, query).int64(0);
    EXPECT_TRUE(value.has_value()) << value.error();
    return value.value_or(-1);
}

// The single text that a query gives, or "<null>".
inline std::string scalar_text(sql::Connection& db, std::string_view query) {
    auto value = first_row(db, query).optional_text(0);
    EXPECT_TRUE(value.has_value()) << value.error();
    return value.value_or(std::nullopt).value_or("<null>");
}

// Counts again every photo row, after a test wrote rows straight into the table.
inline void recount_photos(sql::Connection& db) {
    execute(db, "DELETE FROM photo_counts;" + std::string(COUNT_ALL_PHOTO_ROWS));
}

// Every project's photo counts as the catalogue keeps them, and as a GROUP BY
// over the rows gives them: the two texts must be equal.
inline std::string kept_photo_counts(sql::Connection& db) {
    return scalar_text(
        db,
        "SELECT ifnull(group_concat(key, ' '), '') FROM (SELECT project_id || '/' || extension || '/' || "
        "selection_status || '/' || previewable || '=' || photos AS key FROM photo_counts "
        "WHERE photos > 0 ORDER BY 1)");
}

inline std::string grouped_photo_counts(sql::Connection& db) {
    return scalar_text(
        db,
        "SELECT ifnull(group_concat(key, ' '), '') FROM (SELECT project_id || '/' || extension || '/' || "
        "selection_status || '/' || (previewable <> 0) || '=' || COUNT(*) AS key FROM photos "
        "GROUP BY project_id, extension, selection_status, previewable <> 0 ORDER BY 1)");
}

}  // namespace luia::testing
