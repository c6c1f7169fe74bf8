#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/outcome.h"

struct sqlite3;
struct sqlite3_stmt;

namespace luia::sql {

// What the connections to one file know of its health, shared between them:
// once SQLite has found the file damaged (or a check did), every step of a
// statement that would write is refused with `text`, and every failure
// caused by the damage is reported with it, so that nothing writes into the
// damage and spreads it.
struct FileDamage {
    std::atomic<bool> found = false;
    std::string text;
};

// A prepared statement: positional binds (1-based), stepping, and typed
// column reads (0-based) that refuse a value of another storage type.
class Statement {
  public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Status bind(int index, std::string_view text);
    Status bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Status bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Status bind(int index, std::int64_t value);
    Status bind(int index, double value);
    Status bind(int index, std::nullopt_t);
    Status bind(int index, const std::optional<std::string>& text);

    // Binds the values to parameters 1..n in order.
    template <class... Values>
    Status bind_all(const Values&... values) {
        int index = 0;
        Status status;
        ((status = status ? bind(++index, values) : status), ...);
        return status;
    }

    // true: a row is ready; false: the statement has finished.
    Outcome<bool> step();
    // Steps a statement that gives no rows (insert, update, delete).
    Status run();
    // Makes the statement ready to run again with new binds.
    void reset();

    Outcome<std::string> text(int column) const;
    Outcome<std::optional<std::string>> optional_text(int column) const;
    Outcome<std::int64_t> int64(int column) const;
    Outcome<std::optional<double>> optional_real(int column) const;

  private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db, std::shared_ptr<FileDamage> damage)
        : stmt_(stmt), db_(db), damage_(std::move(damage)) {}
    Status bound(int rc);
    std::string type_error(int column, int found, std::string_view expected) const;

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
    std::shared_ptr<FileDamage> damage_;
};

// Reads the columns of one row in turn, keeping the first failure: read
// every field, then look at status().
class RowReader {
  public:
    explicit RowReader(const Statement& row) : row_(row) {}

    std::string text(int column) { return take(row_.text(column)); }
    std::optional<std::string> optional_text(int column) { return take(row_.optional_text(column)); }
    std::int64_t int64(int column) { return take(row_.int64(column)); }
    std::optional<double> optional_real(int column) { return take(row_.optional_real(column)); }

    const Status& status() const { return status_; }

  private:
    template <class T>
    T take(Outcome<T> value) {
        if (value) return std::move(*value);
        if (status_) status_ = fail(std::move(value.error()));
        return T{};
    }

    const Statement& row_;
    Status status_;
};

// Steps a query to its end and maps every row with `map` (a function of the
// statement giving an Outcome). A failing step, the first one included, or a
// row that cannot be mapped is reported after `row_failure`; the rows mapped
// so far are dropped. (Binding is the caller's step, with its own text.)
template <class Map>
auto collect_rows(Statement& query, Map map, std::string_view row_failure)
    -> Outcome<std::vector<typename decltype(map(query))::value_type>> {
    std::vector<typename decltype(map(query))::value_type> rows;
    while (true) {
        auto row = query.step();
        if (!row) return fail_with(row_failure, row.error());
        if (!*row) return rows;
        auto mapped = map(query);
        if (!mapped) return fail_with(row_failure, mapped.error());
        rows.push_back(std::move(*mapped));
    }
}

// One open database connection, closed with the object (a failing close is
// ignored).
class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // flags are SQLite's open flags (SQLITE_OPEN_*).
    static Outcome<Connection> open(const std::filesystem::path& file, int flags);

    Status set_busy_timeout(int milliseconds);
    // Shares what is known of the file's damage with the other connections
    // to it (see FileDamage).
    void watch_damage(std::shared_ptr<FileDamage> damage) { damage_ = std::move(damage); }
    // Runs a batch of statements without parameters.
    Status execute(std::string_view batch);
    Outcome<Statement> prepare(std::string_view sql);

    // Prepares, binds the values to parameters 1..n and runs a statement that
    // gives no rows.
    template <class... Values>
    Status run(std::string_view sql, const Values&... values) {
        auto stmt = prepare(sql);
        if (!stmt) return fail(stmt.error());
        if (auto bound = stmt->bind_all(values...); !bound) return bound;
        return stmt->run();
    }

    // Whether a query, with the values bound to parameters 1..n, gives a row.
    template <class... Values>
    Outcome<bool> has_row(std::string_view sql, const Values&... values) {
        auto stmt = prepare(sql);
        if (!stmt) return fail(stmt.error());
        if (auto bound = stmt->bind_all(values...); !bound) return fail(bound.error());
        return stmt->step();
    }

    // Rows changed by the last insert, update or delete.
    std::int64_t changes() const;
    bool in_transaction() const;
    // The library's text for the last failure on this connection.
    std::string error_text() const;

  private:
    explicit Connection(sqlite3* db) : db_(db) {}
    // Prepares the first statement of sql and takes it off the front; no
    // statement when only blanks and comments are left.
    Outcome<std::optional<Statement>> prepare_next(std::string_view& sql);

    sqlite3* db_ = nullptr;
    std::shared_ptr<FileDamage> damage_;
};

// "BEGIN DEFERRED" on creation; rolls back when given up without commit().
class Transaction {
  public:
    static Outcome<Transaction> begin(Connection& connection);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Status commit();

  private:
    explicit Transaction(Connection& connection) : connection_(&connection) {}
    Connection* connection_;
};

}  // namespace luia::sql
