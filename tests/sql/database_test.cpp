// One table of cases run against SQLite (a temporary file) and, when their
// connection strings are set (scripts/test-mariadb env, scripts/test-postgres
// env), the private MariaDB and PostgreSQL servers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "sql/BulkLoad.h"
#include "sql/DBConnect.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace {

using sql::Dialect;
using sql::Value;

// Appends every byte value from 1 to 255 once, in rising order, giving a 255-character text; byte
// 0 is not included.
std::string AllBytes() {
  std::string s;
  for (int c = 1; c <= 255; ++c) s += static_cast<char>(c);
  return s;
}

// Values that break SQL pasted together from texts, or a careless escaping.
const std::vector<std::string>& AwkwardTexts() {
  // Built once on the first call and shared by every test. Tests index it by position, so order
  // matters: with 11 entries, PreparedStatementReusedForManyRows reads entry 10 % 11 = 10, the
  // AllBytes text, for row10.
  static const std::vector<std::string> texts = {
      "O'Brien's ''quoted''",
      "back\\slash\\\\ and \\N and \\. and \\0",
      "semi;colon;",
      "-- comment\n/* block */",
      "'; DROP TABLE tImport; --",
      "SELECT * FROM tMessage WHERE 1=1",
      "tab\there\nline feed\r\ncarriage return\r",
      "\x80\x81\x8D\x8F\x90\x9D\xA6\xAC\xA7\xE4\xFF",
      ":p1 :name ? $1 %s",
      "",
      AllBytes(),
  };
  return texts;
}

// One test parameter. The instantiation below turns name into the suffix of each test's name.
struct Backend {
  const char* name;
  const char* envVar;  // nullptr: SQLite in a temporary file
};

// Each test gets its own connection, plus a fresh table created in SetUp and dropped in TearDown,
// so no test sees another's rows.
class DatabaseTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // A server backend whose variable is missing or empty is skipped, not failed. GTEST_SKIP in
    // SetUp keeps the test body from running.
    if (GetParam().envVar) {
      const char* value = std::getenv(GetParam().envVar);
      if (!value || !*value) {
        GTEST_SKIP() << GetParam().envVar << " is not set (scripts/test starts the private servers and sets it)";
      }
      connectionString_ = value;
    } else {
      // The file path contains a folder name with a space, so connection-string parsing is
      // exercised with spaces.
      connectionString_ = "Provider=SQLite;Data Source=" + testenv::MakeFolder("db") + "/sub folder/test.db;";
    }
    db_ = std::make_unique<sql::DBInterface>();
    // The timeout is set before connecting, on the interface that then opens the connection.
    db_->SetCommandTimeout(30);
    db_->ConnectOrThrow(connectionString_);
    // Tests of one program run in parallel processes against one database.
    table_ = "tqv" + std::to_string(getpid());
    // A leftover table, for example from an earlier process that had the same pid, is dropped
    // before the table is created again.
    Exec("DROP TABLE IF EXISTS " + table_);
    // Types default to BIGINT/TEXT/TIMESTAMP. On MySQL the statement becomes "... body LONGTEXT,
    // num BIGINT, stamp DATETIME) ENGINE=InnoDB CHARACTER SET latin1", while SQLite only swaps in
    // DATETIME.
    std::string text = "TEXT", number = "BIGINT", stamp = "TIMESTAMP", tail;
    if (db_->GetDialect() == Dialect::kMySql) {
      text = "LONGTEXT";
      stamp = "DATETIME";
      tail = " ENGINE=InnoDB CHARACTER SET latin1";
    } else if (db_->GetDialect() == Dialect::kSqlite) {
      stamp = "DATETIME";
    }
    Exec("CREATE TABLE " + table_ + " (id VARCHAR(40) NOT NULL PRIMARY KEY, body " + text + ", num " + number +
         ", stamp " + stamp + ")" + tail);
  }
  // Cleanup happens only on a live connection. Any error is swallowed so that a failed drop adds
  // nothing on top of the test's own result.
  void TearDown() override {
    if (db_ && db_->IsConnected()) {
      try {
        Exec("DROP TABLE IF EXISTS " + table_);
      } catch (...) {
      }
    }
  }

  // Each statement runs through a fresh DBSpLink on the shared connection. The parameters fill
  // :p1, :p2, … in the order given.
  void Exec(const std::string& statement, std::initializer_list<Value> params = {}) {
    sql::DBSpLink link(db_->Connection());
    link.Call(statement, params);
  }
  // stamp is not named in the column list, so it takes the column default. num defaults to a
  // default-constructed Value.
  void Insert(const std::string& id, const Value& body, const Value& num = Value()) {
    Exec("INSERT INTO " + table_ + " (id, body, num) VALUES (:p1, :p2, :p3)", {id, body, num});
  }
  // The alias is N but it is read as "n", so the count relies on column lookup ignoring case.
  // EXPECT, not ASSERT, is used because ASSERT cannot return a value.
  std::int64_t Count() {
    sql::DBSpLink link(db_->Connection());
    link.Call("SELECT COUNT(*) AS N FROM " + table_);
    EXPECT_TRUE(link.Next());
    return link.Int("n");
  }
  // Distinct markers let tests tell a missing row, a NULL and an empty text apart: an empty body
  // comes back as "".
  std::string Body(const std::string& id) {
    sql::DBSpLink link(db_->Connection());
    link.Call("SELECT body FROM " + table_ + " WHERE id = :p1", {id});
    if (!link.Next()) return "<no row>";
    return link.IsNull("BODY") ? "<null>" : link.Text("BODY");
  }
  // A text shows its bytes where they differ.
  static std::string Hex(const std::string& s) {
    std::string out;
    char buffer[4];
    for (unsigned char c : s) {
      std::snprintf(buffer, sizeof buffer, "%02X ", c);
      out += buffer;
    }
    return out;
  }

  std::string connectionString_;
  std::unique_ptr<sql::DBInterface> db_;
  std::string table_;
};

// Keys are cut to 40 characters to fit VARCHAR(40), and the empty text uses the key "empty". num
// is i << 40, so i = 3 stores 3298534883328, a value beyond 32 bits.
TEST_P(DatabaseTest, BoundValuesComeBackUnchanged) {
  const auto& texts = AwkwardTexts();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The awkward text is both a key and a value.
    Insert(texts[i].empty() ? "empty" : texts[i].substr(0, 40), texts[i], static_cast<std::int64_t>(i) << 40);
  }
  // Adds one row with a NULL body, so the count is 11 + 1 = 12.
  Insert("null", sql::kNullValue);
  EXPECT_EQ(Count(), static_cast<std::int64_t>(texts.size()) + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string id = texts[i].empty() ? "empty" : texts[i].substr(0, 40);
    EXPECT_EQ(Hex(Body(id)), Hex(texts[i])) << i;
    sql::DBSpLink link(db_->Connection());
    link.Call("SELECT num, id FROM " + table_ + " WHERE id = :p1", {id});
    ASSERT_TRUE(link.Next());
    // The same column is read as "Num", "NUM" and "num" to check case-insensitive lookup. Text on
    // a number must give its decimal form.
    EXPECT_EQ(link.Int("Num"), static_cast<std::int64_t>(i) << 40);
    EXPECT_EQ(link.Text("NUM"), std::to_string(static_cast<std::int64_t>(i) << 40));
    EXPECT_EQ(link.Text("ID"), id);
    EXPECT_FALSE(link.Next());
  }
  EXPECT_EQ(Body("null"), "<null>");
  sql::DBSpLink link(db_->Connection());
  link.Call("SELECT body, num FROM " + table_ + " WHERE id = :p1", {"null"});
  ASSERT_TRUE(link.Next());
  // Reading NULL as text gives "", and num, which Insert left at its default, reads as 0. An
  // unknown column name throws instead of returning empty.
  EXPECT_EQ(link.Text("body"), "");
  EXPECT_EQ(link.Int("num"), 0);
  EXPECT_THROW(link.Text("nosuchcolumn"), SException);
}

TEST_P(DatabaseTest, NamedPlaceholdersTextNumbersAndDateTimes) {
  // tm_mon counts from 0 and tm_year from 1900, so this is 31 December 2024 at 23:58:07.
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 58;
  t.tm_sec = 7;
  // The stamp goes in as a dialect-specific literal rather than a bound value, while the other
  // three values are bound.
  Exec("INSERT INTO " + table_ + " (id, body, num, stamp) VALUES (:p1, :p2, :p3, " +
           sql::TimeStampLiteral(db_->GetDialect(), t) + ")",
       {"a", "42abc", 7});
  sql::DBSpLink link(db_->Connection());
  // CallNamed binds by placeholder name rather than by position.
  link.CallNamed("SELECT stamp, body, num FROM " + table_ + " WHERE id = :key AND num = :n", {{"key", "a"}, {"n", 7}});
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Text("stamp"), "2024-12-31 23:58:07");
  // The trailing letters of "42abc" are expected to be ignored.
  EXPECT_EQ(link.Int("body"), 42);  // text read as a decimal number
  // The date range literals select the day by strict comparisons.
  link.Call("SELECT COUNT(*) AS n FROM " + table_ + " WHERE stamp > " + db_->DateRangeFromLiteral(t) +
            " AND stamp < " + db_->DateRangeToLiteral(t));
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("n"), 1);
}

// The 255-byte block is repeated until the text reaches 5 MiB (5242880 bytes). That takes 20561
// copies, for 5243055 bytes.
TEST_P(DatabaseTest, LongTextOfFiveMegabytes) {
  std::string text;
  const std::string bytes = AllBytes();
  while (text.size() < 5 * 1024 * 1024) text += bytes;
  Insert("long", sql::kNullValue);
  Insert("other", "unchanged");
  // The expected return value, 1, is the number of rows written. The row "other" checks that no
  // other row was touched.
  EXPECT_EQ(db_->WriteLongText(table_, "body", "id", "long", text), 1);
  // ReadLongText appends rather than replaces, so the 7-byte prefix stays and the size is text +
  // 7.
  std::string read = "prefix:";
  EXPECT_TRUE(db_->ReadLongText(table_, "body", "id", "long", read));
  ASSERT_EQ(read.size(), text.size() + 7);
  EXPECT_TRUE(read.substr(7) == text);
  EXPECT_EQ(Body("other"), "unchanged");
  std::string none;
  // A key with no row gives false.
  EXPECT_FALSE(db_->ReadLongText(table_, "body", "id", "missing", none));
  // A table name containing "; DROP TABLE" must throw rather than be pasted into SQL.
  EXPECT_THROW(db_->WriteLongText(table_ + "; DROP TABLE x", "body", "id", "long", "x"), SException);
}

TEST_P(DatabaseTest, TransactionsCommitAndRollBack) {
  {
    sql::Transaction tx(db_->Connection());
    Insert("kept", "1");
    {
      // Because the inner transaction joins, its Commit does not end the outer one; only tx.Commit
      // does.
      sql::Transaction inner(db_->Connection());  // joins the outer one
      EXPECT_TRUE(inner.Joined());
      Insert("kept too", "2");
      inner.Commit();
    }
    tx.Commit();
  }
  {
    // Leaving the scope without Commit rolls the insert back.
    sql::Transaction tx(db_->Connection());
    Insert("dropped", "3");
  }
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Body("dropped"), "<no row>");
  // After a failed statement the transaction is rolled back whole.
  try {
    sql::Transaction tx(db_->Connection());
    Insert("dropped", "3");
    // "kept" already exists, so this insert throws. The exception leaves the scope with tx
    // uncommitted, and "dropped" goes too; the count stays 2.
    Insert("kept", "duplicate key");
    tx.Commit();
    ADD_FAILURE() << "duplicate key accepted";
  } catch (const SException& e) {
    // The message must start with the failing statement's own text.
    EXPECT_EQ(e.Message().rfind("Error in DBSpLink::Call('INSERT INTO " + table_, 0), 0u) << e.Message();
    EXPECT_EQ(e.Message().find("duplicate key accepted"), std::string::npos);
  }
  EXPECT_EQ(Count(), 2);
}

TEST_P(DatabaseTest, TableExists) {
  EXPECT_TRUE(db_->TableExists(table_));
  // Table names are looked up regardless of case.
  EXPECT_TRUE(db_->TableExists("TQV" + std::to_string(getpid())));
  // MySQL answers yes for every name, as the program always did.
  EXPECT_EQ(db_->TableExists("tNoSuchTable"), db_->GetDialect() == Dialect::kMySql);
  EXPECT_EQ(db_->TableExists("x'); DROP TABLE " + table_ + "; --"), db_->GetDialect() == Dialect::kMySql);
  EXPECT_TRUE(db_->TableExists(table_));
}

// One prepared statement serves 1000 runs inside a single transaction, with its parameters set
// again before each Run.
TEST_P(DatabaseTest, PreparedStatementReusedForManyRows) {
  sql::Transaction tx(db_->Connection());
  sql::PreparedStatement insert(db_->Connection(), "INSERT INTO " + table_ + " (id, body, num) VALUES (:p1, :p2, :p3)");
  const auto& texts = AwkwardTexts();
  for (int i = 0; i < 1000; ++i) {
    const std::string id = "row" + std::to_string(i);
    insert.Set(1, id);
    // NULL, text and numbers in turn in the same parameter.
    if (i % 3 == 0) insert.Set(2, sql::kNullValue);
    else if (i % 3 == 1) insert.Set(2, texts[static_cast<std::size_t>(i) % texts.size()]);
    else insert.Set(2, i);
    // num is i, so the sum check is 0 + 1 + … + 999 = 999 · 1000 / 2 = 499500.
    insert.Set(3, i);
    insert.Run();
    EXPECT_EQ(insert.AffectedRows(), 1);
  }
  tx.Commit();
  EXPECT_EQ(Count(), 1000);
  EXPECT_EQ(Body("row0"), "<null>");
  EXPECT_EQ(Hex(Body("row10")), Hex(texts[10 % texts.size()]));
  // Row 11 has 11 % 3 = 2, so a number was bound into the text column, and it reads back as "11".
  EXPECT_EQ(Body("row11"), "11");
  sql::DBSpLink link(db_->Connection());
  link.Call("SELECT SUM(num) AS total FROM " + table_);
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("total"), 999 * 1000 / 2);
}

TEST_P(DatabaseTest, RowsComeOneAtATimeAndNestedQueriesWork) {
  int made = 0;
  std::string id, body;
  // The callback fills one row per call and ends the load by returning false. Ids run r1000…r2199,
  // all the same width, so ORDER BY id matches num order.
  db_->BulkLoad(table_, {"id", "body", "num"}, [&](std::vector<Value>& row) {
    if (made == 1200) return false;
    id = "r" + std::to_string(1000 + made);
    body = std::to_string(made);
    row = {Value(id), Value(body), Value(made++)};
    return true;
  });
  // Plain and streamed (portions of a server-side cursor on PostgreSQL), each
  // with a query of its own between the rows.
  for (bool streaming : {false, true}) {
    sql::DBSpLink outer(db_->Connection());
    outer.SetStreaming(streaming);
    outer.Call("SELECT id, num FROM " + table_ + " WHERE num >= :p1 ORDER BY id", {0});
    int rows = 0;
    while (outer.Next()) {
      EXPECT_EQ(outer.Int("num"), rows);
      // Every 250th row, a second query runs on the same connection while the outer result is
      // still open.
      if (rows % 250 == 0) {
        EXPECT_EQ(Body(outer.Text("id")), std::to_string(outer.Int("num")));
      }
      ++rows;
    }
    EXPECT_EQ(rows, 1200) << streaming;
  }
  // A streamed result left half read does not block the next statement.
  {
    // The link is destroyed with rows unread; the Count after the block checks that the connection
    // is still usable.
    sql::DBSpLink streamed(db_->Connection());
    streamed.SetStreaming(true);
    streamed.Call("SELECT id FROM " + table_ + " ORDER BY id");
    ASSERT_TRUE(streamed.Next());
    EXPECT_EQ(streamed.Text("id"), "r1000");
    ASSERT_TRUE(streamed.Next());
    EXPECT_EQ(streamed.Text("id"), "r1001");
  }
  EXPECT_EQ(Count(), 1200);
}

TEST_P(DatabaseTest, BulkLoadRoundTripsAwkwardValues) {
  const auto& texts = AwkwardTexts();
  std::size_t next = 0;
  std::vector<std::string> ids;
  // Makes 22 ids, bulk0…bulk21. The first 11 rows get the awkward texts and the rest get NULL.
  for (std::size_t i = 0; i < 2 * texts.size(); ++i) ids.push_back("bulk" + std::to_string(i));
  const auto loaded = db_->BulkLoad(table_, {"id", "body", "num"}, [&](std::vector<Value>& row) {
    if (next >= ids.size()) return false;
    const std::size_t i = next++;
    row.push_back(ids[i]);
    if (i < texts.size()) row.push_back(texts[i]);
    else row.push_back(sql::kNullValue);
    // num is i − 5, so negative numbers pass through the load too; bulk0 holds −5.
    row.push_back(static_cast<std::int64_t>(i) - 5);
    return true;
  });
  EXPECT_EQ(loaded, static_cast<std::int64_t>(ids.size()));
  EXPECT_EQ(Count(), static_cast<std::int64_t>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // NULL bodies are compared against the "<null>" marker that Body returns.
    EXPECT_EQ(Hex(Body(ids[i])), Hex(i < texts.size() ? texts[i] : "<null>")) << i;
  }
  sql::DBSpLink link(db_->Connection());
  link.Call("SELECT num FROM " + table_ + " WHERE id = :p1", {"bulk0"});
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("num"), -5);

  // A load that fails (a duplicate key) leaves nothing of itself behind.
  int calls = 0;
  // Call 1 yields "new", call 2 yields the existing key "bulk3", and call 3 stops. The duplicate
  // must throw and take "new" with it.
  EXPECT_THROW(db_->BulkLoad(table_, {"id", "body"},
                             [&](std::vector<Value>& row) {
                               if (calls++ == 2) return false;
                               row = {calls == 1 ? Value("new") : Value("bulk3"), Value("x")};
                               return true;
                             }),
               SException);
  EXPECT_EQ(Count(), static_cast<std::int64_t>(ids.size()));
  EXPECT_EQ(Body("new"), "<no row>");
}

TEST_P(DatabaseTest, FailedStatementsNameTheStatementButNoBoundValue) {
  try {
    // The statement names a missing column, so it fails while a value is bound.
    Exec("INSERT INTO " + table_ + " (id, nosuchcolumn) VALUES (:p1, :p2)", {"k", "SECRET-VALUE"});
    ADD_FAILURE();
  } catch (const SException& e) {
    EXPECT_EQ(e.Message().rfind("Error in DBSpLink::Call('INSERT INTO " + table_ + " (id, nosuchcolumn) VALUES (:p1, :p2))'; ", 0), 0u)
        << e.Message();
    // The bound value must not appear in the message.
    EXPECT_EQ(e.Message().find("SECRET-VALUE"), std::string::npos) << e.Message();
  }
  // The connection goes on working.
  Insert("after", "ok");
  EXPECT_EQ(Body("after"), "ok");
}

TEST_P(DatabaseTest, WrongPasswordAndUnreachableServerAreClearAndMasked) {
  // SQLite has no server to reject a password. Instead, a path under /proc that cannot be created
  // makes Open fail, and the message must show Password=*** in place of the value.
  if (db_->GetDialect() == Dialect::kSqlite) {
    sql::DBConnect bad;
    try {
      bad.Open("Provider=SQLite;Data Source=/proc/no/such/folder/x.db;Password=pw-1;");
      ADD_FAILURE();
    } catch (const SException& e) {
      EXPECT_EQ(e.Message().rfind("DBConnect::Open(): Provider=SQLite;Data Source=/proc/no/such/folder/x.db;Password=***;; ", 0), 0u)
          << e.Message();
    }
    return;
  }
  std::string wrong = connectionString_;
  const std::size_t at = wrong.find("Password=");
  ASSERT_NE(at, std::string::npos);
  // Everything from "Password=" onward is replaced, so any parameters after it are dropped.
  wrong = wrong.substr(0, at) + "Password=Wrong-Pw-42;";
  std::string unreachable = connectionString_;
  const std::size_t port = unreachable.find("Port=");
  ASSERT_NE(port, std::string::npos);
  // Only the Port value is swapped for 1; the parameters after it are kept.
  unreachable = unreachable.substr(0, port) + "Port=1;" + unreachable.substr(unreachable.find(';', port) + 1);
  // "Password=" is 9 characters. For "Host=h;Password=pw;Port=5", at = 7, the value starts at 16,
  // and the length is 18 − 7 − 9 = 2, giving "pw".
  const std::string password = connectionString_.substr(at + 9, connectionString_.find(';', at) - at - 9);
  for (const std::string& text : {wrong, unreachable}) {
    sql::DBConnect bad;
    bad.SetCommandTimeout(5);
    try {
      bad.Open(text);
      ADD_FAILURE() << text;
    } catch (const SException& e) {
      EXPECT_EQ(e.Message().rfind("DBConnect::Open(): ", 0), 0u);
      EXPECT_NE(e.Message().find("Password=***;"), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("Wrong-Pw-42"), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find(password), std::string::npos) << e.Message();
      // The message must be longer than the 19-character prefix, the masked string and a
      // separator, so some reason for the failure is included.
      EXPECT_GT(e.Message().size(), sql::MaskSecrets(text).size() + 22) << "no description: " << e.Message();
    }
    // A failed Open must leave the connection closed.
    EXPECT_FALSE(bad.IsOpen());
  }
}

// The name lambda makes the suffixes SQLite, MariaDB and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest,
                         ::testing::Values(Backend{"SQLite", nullptr}, Backend{"MariaDB", "QV_TEST_MARIADB"},
                                           Backend{"PostgreSQL", "QV_TEST_POSTGRES"}),
                         [](const auto& p) { return std::string(p.param.name); });

// SQLite only: the connection's own settings.
TEST(SqliteTest, ForeignKeysCascadeAndALockedDatabaseFailsAfterTheTimeout) {
  const std::string cs = "Provider=SQLite;Data Source=" + testenv::MakeFolder("lock") + "/x.db;";
  // Two separate connections to one file, so that a lock held by a can block b.
  sql::DBInterface a(cs, 1);
  sql::DBInterface b(cs, 1);
  ASSERT_TRUE(a.IsConnected());
  ASSERT_TRUE(b.IsConnected());
  sql::DBSpLink link(a.Connection());
  link.Call("CREATE TABLE p (id TEXT PRIMARY KEY)");
  link.Call("CREATE TABLE c (id TEXT, pid TEXT REFERENCES p(id) ON DELETE CASCADE)");
  link.Call("INSERT INTO p VALUES ('1')");
  link.Call("INSERT INTO c VALUES ('x', '1')");
  // The child row disappears only if the connection has foreign keys enabled, and the count of 0
  // proves it.
  link.Call("DELETE FROM p");
  link.Call("SELECT COUNT(*) AS n FROM c");
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("n"), 0);
  link.Call("PRAGMA journal_mode");
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Text("journal_mode"), "wal");

  // holding is never committed, so the insert on a keeps the write lock until the test ends, when
  // the destructor rolls it back.
  sql::Transaction holding(a.Connection());
  link.Call("INSERT INTO p VALUES ('2')");
  const auto start = std::chrono::steady_clock::now();
  try {
    sql::DBSpLink other(b.Connection());
    other.Call("INSERT INTO p VALUES ('3')");
    ADD_FAILURE() << "written past a lock";
  } catch (const SException& e) {
    EXPECT_NE(e.Message().find("locked"), std::string::npos) << e.Message();
  }
  // Checks that the blocked write gives up within a bounded time rather than waiting indefinitely.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

}  // namespace
