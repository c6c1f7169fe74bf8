/*
 * Exercises the sql wrapper directly on a file in a temporary folder: transaction scope,
 * positional binding, strict typed column reads and error texts. The fixture gives each test its
 * own TempDir and Connection, so the table t of one test never meets another's.
 */
#include <gtest/gtest.h>

#include "catalogue/sqlite.h"
#include "database_file.h"

namespace luia::sql {
namespace {

using testing::execute;
using testing::scalar;

class SqliteTest : public ::testing::Test {
  protected:
    luia::testing::TempDir dir;
    Connection db = luia::testing::open_file(dir.path() / "t.sqlite3");
};

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted) {
    execute(db, "CREATE TABLE t (v INTEGER)");
    {
        // Leaving the scope without commit rolls the insert back when tx is destroyed.
        auto tx = Transaction::begin(db);
        ASSERT_TRUE(tx.has_value());
        execute(db, "INSERT INTO t VALUES (1)");
        EXPECT_TRUE(db.in_transaction());
    }
    EXPECT_FALSE(db.in_transaction());
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM t"), 0);
    {
        auto tx = Transaction::begin(db);
        execute(db, "INSERT INTO t VALUES (2)");
        // commit is called on the Transaction itself and must succeed before the scope ends.
        ASSERT_TRUE(tx->commit().has_value());
    }
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM t"), 1);
}

TEST_F(SqliteTest, BindsPositionallyAndReadsColumnsStrictly) {
    execute(db, "CREATE TABLE t (a, b, c, d)");
    auto insert = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3, ?4)");
    ASSERT_TRUE(insert.has_value());
    // Text that looks like SQL is stored as it came.
    ASSERT_TRUE(insert->bind_all("x'); DROP TABLE t; --", std::int64_t{7}, 2.5, std::nullopt).has_value());
    ASSERT_TRUE(insert->run().has_value());
    EXPECT_EQ(db.changes(), 1);

    auto select = db.prepare("SELECT a, b, c, d FROM t");
    ASSERT_TRUE(select.has_value());
    ASSERT_TRUE(select->step().value());
    // Reads are strict about storage class: text of an integer or of a NULL fails, and only the
    // optional_ readers turn NULL into nullopt.
    EXPECT_EQ(select->text(0).value(), "x'); DROP TABLE t; --");
    EXPECT_EQ(select->int64(1).value(), 7);
    EXPECT_EQ(select->optional_real(2).value(), 2.5);
    EXPECT_EQ(select->optional_text(3).value(), std::nullopt);
    EXPECT_EQ(select->optional_real(3).value(), std::nullopt);

    EXPECT_EQ(select->text(1).error(), "column 1 (b) holds integer, expected text");
    EXPECT_EQ(select->text(3).error(), "column 3 (d) holds null, expected text");
    EXPECT_EQ(select->int64(0).error(), "column 0 (a) holds text, expected integer");
    // The table holds one row, so the second step reports no row.
    EXPECT_FALSE(select->step().value());
}

TEST_F(SqliteTest, ErrorsCarryTheLibraryText) {
    // Errors are the library's message with no prefix added.
    EXPECT_EQ(db.prepare("SELECT * FROM missing").error(), "no such table: missing");
    EXPECT_EQ(db.execute("CREATE TABLE t (v); CREATE TABLE t (v)").error(), "table t already exists");
}

}  // namespace
}  // namespace luia::sql
