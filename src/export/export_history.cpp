/*
 * Reads and writes the export_history table of the catalogue database. list_export_history opens
 * the database and checks that the project exists. It then turns each of the project's newest rows
 * into an ExportHistoryEntry through export_history_from_row, which checks the three counts with
 * count_column before it reads the text columns. insert_export_history writes one row, with a
 * fresh identifier and the current timestamp, on a connection the caller already holds.
 */
#include "export/export_history.h"

#include "catalogue/database.h"
#include "catalogue/projects.h"
#include "catalogue/uuid.h"
#include "model/timestamp.h"

namespace luia {
namespace {

Outcome<std::uint64_t> count_column(const sql::Statement& row, int column) {
    auto value = row.int64(column);
    if (!value) return fail(value.error());
    // SQLite integers are signed 64-bit. A negative one cannot be a count, so it fails here
    // instead of wrapping to a huge unsigned value in the cast below.
    if (*value < 0) return fail("column " + std::to_string(column) + " holds a negative count");
    return static_cast<std::uint64_t>(*value);
}

}  // namespace

Outcome<ExportHistoryEntry> export_history_from_row(const sql::Statement& row) {
    ExportHistoryEntry entry;
    // These column numbers follow the SELECT order in list_export_history: columns 3, 4 and 5 are
    // source_total, exported_total and skipped_total.
    for (auto [column, field] :
         {std::pair{3, &entry.source_total}, std::pair{4, &entry.exported_total}, std::pair{5, &entry.skipped_total}}) {
        auto count = count_column(row, column);
        if (!count) return fail(count.error());
        *field = *count;
    }
    sql::RowReader read(row);
    entry.id = read.text(0);
    entry.project_id = read.text(1);
    entry.output_folder = read.text(2);
    entry.output_mode = read.text(6);
    entry.export_scope = read.text(7);
    entry.created_at = read.text(8);
    // The six text reads go through one RowReader, and this single status check covers all of
    // them.
    if (!read.status()) return fail(read.status().error());
    return entry;
}

Outcome<std::vector<ExportHistoryEntry>> list_export_history(AppHandle& app, const std::string& project_id) {
    auto db = open_database(app);
    if (!db) return fail(db.error());
    if (auto exists = ensure_project_exists(*db, project_id); !exists) return fail(exists.error());

    // created_at is cast to a number, so a timestamp with more digits still sorts as newer, which
    // plain text order would get wrong. The limit is a constant joined into the SQL text, not a
    // bound parameter.
    auto query = db->prepare(
        "SELECT id, project_id, output_folder, source_total, exported_total, skipped_total, output_mode, export_scope,"
        " created_at FROM export_history WHERE project_id = ?1 ORDER BY CAST(created_at AS INTEGER) DESC LIMIT " +
        std::to_string(EXPORT_HISTORY_LIMIT));
    if (!query) return fail_with("Nao consegui preparar o historico de exportacao: ", query.error());
    const std::string read_failure = "Nao consegui ler o historico de exportacao: ";
    if (auto bound = query->bind(1, project_id); !bound) return fail_with(read_failure, bound.error());
    return collect_rows(*query, export_history_from_row, "Nao consegui montar o historico de exportacao: ");
}

Status insert_export_history(sql::Connection& db, const std::string& project_id, const std::string& output_folder,
                             std::uint64_t total, const ExportCounts& counts, std::string_view output_mode,
                             std::string_view export_scope) {
    // The counts are stored as signed 64-bit integers; count_column refuses any that read back
    // negative.
    auto inserted = db.run(
        "INSERT INTO export_history (id, project_id, output_folder, source_total, exported_total, skipped_total,"
        " output_mode, export_scope, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
        new_identifier(), project_id, output_folder, static_cast<std::int64_t>(total),
        static_cast<std::int64_t>(counts.exported), static_cast<std::int64_t>(counts.skipped), output_mode,
        export_scope, timestamp_now());
    if (!inserted) return fail_with("Nao consegui salvar o historico da exportacao: ", inserted.error());
    return {};
}

}  // namespace luia
