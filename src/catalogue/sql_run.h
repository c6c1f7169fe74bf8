#pragma once

#include <string_view>

#include "catalogue/sqlite.h"

namespace luia::sql {

// Prepares, binds ?1..?n and runs one statement that gives no rows; the
// error is the library's text.
template <class... Values>
Status run(Connection& db, std::string_view statement, const Values&... values) {
    auto stmt = db.prepare(statement);
    if (!stmt) return fail(stmt.error());
    if (auto bound = stmt->bind_all(values...); !bound) return bound;
    return stmt->run();
}

}  // namespace luia::sql
