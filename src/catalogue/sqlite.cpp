/*
 * Wraps the SQLite C API in move-only owners. Connection opens and closes a handle and prepares
 * Statements, each of which carries the connection's shared FileDamage record. Statement steps
 * refuse writes once that record is marked, and a corruption error marks it and is reported with
 * its text. Column reads check the storage type before converting, so a mismatched value fails
 * with the column named instead of being coerced. Transaction runs BEGIN and COMMIT through
 * Connection::execute and rolls back from its destructor.
 */
#include "catalogue/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace luia::sql {

namespace {

// Used only in type_error messages; anything outside the four types, which is SQLITE_NULL, reads
// "null".
std::string_view storage_type_name(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "integer";
        case SQLITE_FLOAT:
            return "real";
        case SQLITE_TEXT:
            return "text";
        case SQLITE_BLOB:
            return "blob";
        default:
            return "null";
    }
}

// A null handle means there is no connection to ask, as when sqlite3_open_v2 could not allocate
// one.
std::string message_of(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "out of memory"; }

// The text of the last failure on db; a failure that SQLite puts down to a
// malformed file marks the file damaged.
std::string failure_of(sqlite3* db, FileDamage* damage) {
    // The extended code keeps the primary code in its low byte, so the mask matches every
    // corruption variant: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, which is
    // SQLITE_CORRUPT.
    if (db != nullptr && damage != nullptr && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_CORRUPT) {
        damage->found = true;
        return damage->text;
    }
    return message_of(db);
}

}  // namespace

// ---- Statement ----

Statement::~Statement() { sqlite3_finalize(stmt_); }

// The source is left with null handles, so its destructor finalizes nothing.
Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)),
      db_(std::exchange(other.db_, nullptr)),
      damage_(std::move(other.damage_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        // The statement held so far is finalized before the other's is taken over; the self-move
        // guard keeps it from finalizing its own handle.
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
        damage_ = std::move(other.damage_);
    }
    return *this;
}

// Bind failures take the plain message and skip failure_of, so they never mark the file damaged.
Status Statement::bound(int rc) {
    if (rc != SQLITE_OK) return fail(message_of(db_));
    return {};
}

Status Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may point into a temporary that
    // ends after the call.
    return bound(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Status Statement::bind(int index, std::int64_t value) { return bound(sqlite3_bind_int64(stmt_, index, value)); }

Status Statement::bind(int index, double value) { return bound(sqlite3_bind_double(stmt_, index, value)); }

Status Statement::bind(int index, std::nullopt_t) { return bound(sqlite3_bind_null(stmt_, index)); }

// An empty optional binds SQL NULL, not empty text.
Status Statement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bind(index, std::nullopt);
}

Outcome<bool> Statement::step() {
    // The refusal comes before sqlite3_step and only for statements that can write. Reads, and
    // transaction statements such as BEGIN and ROLLBACK, which SQLite counts as read-only, still
    // run on a damaged file.
    if (damage_ && damage_->found && !sqlite3_stmt_readonly(stmt_)) return fail(damage_->text);
    switch (sqlite3_step(stmt_)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            // Busy, constraint and other errors become failures here, and a corruption error also
            // marks the shared record for every connection holding it.
            return fail(failure_of(db_, damage_.get()));
    }
}

// Only one step is taken, so a statement that does give a row also counts as success.
Status Statement::run() {
    auto stepped = step();
    if (!stepped) return fail(stepped.error());
    return {};
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings too means a parameter that is not bound again runs as NULL, not as its
    // last value.
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::type_error(int column, int found, std::string_view expected) const {
    const char* name = sqlite3_column_name(stmt_, column);
    // For example, an integer in column 2 named client, read as text, gives "column 2 (client)
    // holds integer, expected text".
    return "column " + std::to_string(column) + " (" + (name != nullptr ? name : "?") + ") holds " +
           std::string(storage_type_name(found)) + ", expected " + std::string(expected);
}

Outcome<std::string> Statement::text(int column) const {
    const int type = sqlite3_column_type(stmt_, column);
    if (type != SQLITE_TEXT) return fail(type_error(column, type, "text"));
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The type is already TEXT, so a null pointer here can only mean SQLite failed to produce the
    // text.
    if (data == nullptr) return fail(message_of(db_));
    // The length is read after the text so that it counts the UTF-8 bytes, and embedded NUL bytes
    // are kept.
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

Outcome<std::optional<std::string>> Statement::optional_text(int column) const {
    // Only NULL becomes an empty optional; other non-text types still fail through text().
    if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::optional<std::string>();
    return text(column);
}

Outcome<std::int64_t> Statement::int64(int column) const {
    const int type = sqlite3_column_type(stmt_, column);
    if (type != SQLITE_INTEGER) return fail(type_error(column, type, "integer"));
    return sqlite3_column_int64(stmt_, column);
}

Outcome<std::optional<double>> Statement::optional_real(int column) const {
    const int type = sqlite3_column_type(stmt_, column);
    if (type == SQLITE_NULL) return std::optional<double>();
    // An integer is accepted and widened to double; only text and blob are refused.
    if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return fail(type_error(column, type, "real"));
    return std::optional<double>(sqlite3_column_double(stmt_, column));
}

// ---- Connection ----

Connection::~Connection() { sqlite3_close_v2(db_); }

Connection::Connection(Connection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), damage_(std::move(other.damage_)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
        damage_ = std::move(other.damage_);
    }
    return *this;
}

Outcome<Connection> Connection::open(const std::filesystem::path& file, int flags) {
    const std::string& name = file.native();
    // c_str() would cut the name at an inner NUL and open a different file, so such a name is
    // refused.
    if (name.find('\0') != std::string::npos) return fail("the file name contains a NUL character");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    Connection connection(db);  // closes a half-opened handle on failure
    if (rc != SQLITE_OK) return fail(message_of(db));
    return connection;
}

Status Connection::set_busy_timeout(int milliseconds) {
    if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK) return fail(error_text());
    return {};
}

// Each statement is stepped to its end with its rows discarded, then finalized when the next one
// is prepared from the rest of the text. The first failure stops the batch and leaves the earlier
// statements applied.
Status Connection::execute(std::string_view batch) {
    while (true) {
        auto next = prepare_next(batch);
        if (!next) return fail(next.error());
        if (!*next) return {};
        while (true) {
            auto row = (*next)->step();
            if (!row) return fail(row.error());
            if (!*row) break;
        }
    }
}

Outcome<Statement> Connection::prepare(std::string_view sql) {
    auto next = prepare_next(sql);
    if (!next) return fail(next.error());
    // Unlike execute, where this ends the batch, text holding only blanks or comments is an error
    // here.
    if (!*next) return fail("the statement text is empty");
    return std::move(**next);
}

Outcome<std::optional<Statement>> Connection::prepare_next(std::string_view& sql) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK)
        return fail(error_text());
    // tail points just past the statement that was parsed, so the caller's view moves on even when
    // no statement came out.
    sql.remove_prefix(static_cast<std::size_t>(tail - sql.data()));
    if (stmt == nullptr) return std::optional<Statement>();
    // The damage pointer is copied at preparation, so a later watch_damage does not reach
    // statements already prepared.
    return std::optional<Statement>(Statement(stmt, db_, damage_));
}

std::int64_t Connection::changes() const { return sqlite3_changes64(db_); }

// With autocommit off, a BEGIN is still open; a closed or empty connection counts as having none.
bool Connection::in_transaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }

std::string Connection::error_text() const { return failure_of(db_, damage_.get()); }

// ---- Transaction ----

Outcome<Transaction> Transaction::begin(Connection& connection) {
    // DEFERRED takes no lock until the first read or write inside the transaction.
    if (auto started = connection.execute("BEGIN DEFERRED"); !started) return fail(started.error());
    return Transaction(connection);
}

// The source gives up its connection, so only one object can roll back.
Transaction::Transaction(Transaction&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
    // A failed statement may already have ended the transaction.
    if (connection_ != nullptr && connection_->in_transaction()) (void)connection_->execute("ROLLBACK");
}

Status Transaction::commit() {
    auto committed = connection_->execute("COMMIT");
    // A failed COMMIT keeps the connection, so the destructor still rolls back if SQLite left the
    // transaction open.
    if (committed) connection_ = nullptr;
    return committed;
}

}  // namespace luia::sql
