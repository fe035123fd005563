// Connection strings, dialect choice, masking and literals: no database needed.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "base/SystemEvent.h"
#include "common/TestEnv.h"
#include "sql/BulkLoad.h"
#include "sql/ConnectionString.h"
#include "sql/DBConnect.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"
#include "sql/Dialect.h"

namespace {

using sql::Dialect;

// Each provider text is looked for case-sensitively over the whole string. A later test overrides
// an earlier match, so sqloledb beats the Oracle text, the MySQL text beats the Jet text, and the
// PostgreSQL text beats the SQLite one. When nothing matches, the previous dialect is kept.
TEST(DialectTest, ChosenFromTheStringCaseSensitivelyLaterMatchesWinning) {
  struct Case {
    const char* text;
    Dialect previous;
    Dialect expected;
  } const cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb;", Dialect::kOther, Dialect::kJet},
      {"Provider=sqloledb;Data Source=srv;Initial Catalog=Swift;", Dialect::kOther, Dialect::kSqlServer},
      {"Provider=SQLOLEDB;Data Source=srv;", Dialect::kOther, Dialect::kOther},      // upper case matches nothing
      {"Provider=SQLOLEDB;Data Source=srv;", Dialect::kMySql, Dialect::kMySql},      // ... and keeps the code it had
      {"Provider=OraOLEDB.Oracle;Data Source=orcl;", Dialect::kOther, Dialect::kOracle},
      {"Provider=MySQL;Server=db;", Dialect::kOther, Dialect::kMySql},
      {"Provider=mysql;Server=db;", Dialect::kOther, Dialect::kOther},
      {"Provider=sqloledb;Initial Catalog=Oracle;", Dialect::kOther, Dialect::kSqlServer},  // sqloledb tested after Oracle
      {"Provider=MySQL;Database=Microsoft.Jet;", Dialect::kOther, Dialect::kMySql},
      {"Provider=SQLite;Data Source=/srv/Oracle/MySQL.db;", Dialect::kOther, Dialect::kSqlite},
      {"Provider=PostgreSQL;Host=h;Database=SQLite;", Dialect::kOther, Dialect::kPostgres},
      {"", Dialect::kSqlServer, Dialect::kSqlServer},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sql::ChooseDialect(c.text, c.previous), c.expected) << c.text;
  }
}

TEST(DialectTest, LiteralsPerDialect) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  // tm_mon counts from zero, so 2 prints as month 03.
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  struct Case {
    Dialect dialect;
    const char* stamp;
    const char* from;
    const char* to;
  } const cases[] = {
      {Dialect::kSqlServer, "'2024-03-05 07:08:09'", "'2024-03-05 00:00:00'", "'2024-03-05 23:59:59'"},
      {Dialect::kMySql, "'2024-03-05 07:08:09'", "'2024-03-05 00:00:00'", "'2024-03-05 23:59:59'"},
      {Dialect::kSqlite, "'2024-03-05 07:08:09'", "'2024-03-05 00:00:00'", "'2024-03-05 23:59:59'"},
      {Dialect::kPostgres, "'2024-03-05 07:08:09'", "'2024-03-05 00:00:00'", "'2024-03-05 23:59:59'"},
      {Dialect::kJet, "#2024-03-05 00:00:00#", "#2024-03-05 00:00:00#", "#2024-03-05 23:59:59#"},
      {Dialect::kOracle, "to_timestamp('2024-03-05 07:08:09', 'YYYY-MM-DD HH24:MI:SS')",
       "to_timestamp('2024-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS')",
       "to_timestamp('2024-03-05 23:59:59', 'YYYY-MM-DD HH24:MI:SS')"},
      {Dialect::kOther, "", "'2024-03-05 00:00:00'", "'2024-03-05 23:59:59'"},
  };
  for (const auto& c : cases) {
    // Labels any failure in this iteration with the dialect's name.
    SCOPED_TRACE(sql::DialectName(c.dialect));
    EXPECT_EQ(sql::TimeStampLiteral(c.dialect, t), c.stamp);
    EXPECT_EQ(sql::DateRangeFromLiteral(c.dialect, t), c.from);
    EXPECT_EQ(sql::DateRangeToLiteral(c.dialect, t), c.to);
  }
}

TEST(ConnectionStringTest, InfoIsReadUpperCasedWithoutBlanks) {
  // Blanks are removed inside values as well, so "srv 1" reads as "SRV1".
  const auto info = sql::ReadConnectionInfo("Provider=sqloledb; Data Source = srv 1;Initial Catalog=Swift;User ID=scott;");
  EXPECT_EQ(info.provider, "SQLOLEDB");
  EXPECT_EQ(info.dataSource, "SRV1");
  EXPECT_EQ(info.initialCatalog, "SWIFT");
  EXPECT_EQ(info.userId, "SCOTT");
  // Without a user id: the login name.
  const passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(sql::ReadConnectionInfo("Provider=SQLite;Data Source=/x.db").userId, pw->pw_name);
}

TEST(ConnectionStringTest, MaskSecretsHidesPasswordValuesOnly) {
  struct Case {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"Provider=MySQL;User ID=a;Password=s3cret;Server=h;", "Provider=MySQL;User ID=a;Password=***;Server=h;"},
      {"PWD=abc", "PWD=***"},
      {"uid=a;pwd = abc ;x=1", "uid=a;pwd = ***;x=1"},
      {"PASSWORD=\"a;b\";Server=s", "PASSWORD=***;Server=s"},
      {"Pwd={x;y}", "Pwd=***"},
      {"DBConnect::Open(): Provider=MySQL;Password=x; Access denied", "DBConnect::Open(): Provider=MySQL;Password=***; Access denied"},
      {"Access denied for user 'q'@'h' (using password: YES)", "Access denied for user 'q'@'h' (using password: YES)"},
      {"host=h password='p w' user=u", "host=h password=***"},
  };
  for (const auto& c : cases) EXPECT_EQ(sql::MaskSecrets(c.text), c.expected) << c.text;
}

TEST(ConnectionStringTest, ParsingAndRefusals) {
  // The empty entry between ";;" is skipped, and keys are trimmed and matched in any case. Quotes
  // and braces are stripped from value, while raw keeps the braces.
  const auto entries = sql::ParseConnectionString(" Provider = SQLite ;;data source=\"/a b/c.db\";Driver={X Y};");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(sql::FindValue(entries, {"Data Source"}), "/a b/c.db");
  EXPECT_EQ(entries[2].raw, "{X Y}");
  EXPECT_EQ(entries[2].value, "X Y");
  // A ';' inside quotes or braces cuts the value: refused, without repeating the pieces.
  for (const char* text : {"Provider=MySQL;Password=\"ab;cd\";", "Provider=MySQL;Password={ab;cd};",
                           "Provider=MySQL;Password=ab;cd;"}) {
    try {
      sql::ParseConnectionString(text);
      ADD_FAILURE() << text;
    } catch (const SException& e) {
      // The message quotes the ";" but not the text after it, so no piece of the value appears in
      // the error.
      EXPECT_NE(e.Message().find("';'"), std::string::npos) << e.Message();
      EXPECT_EQ(e.Message().find("cd"), std::string::npos) << e.Message();
    }
  }
}

TEST(ConnectionStringTest, ProvidersWithoutAClientGiveClearErrors) {
  struct Case {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb;", "Provider=SQLite;Data Source="},
      {"Provider=sqloledb;Data Source=srv;", "ODBC driver must be configured"},
      {"Provider=OraOLEDB.Oracle;Data Source=orcl;", "ODBC driver must be configured"},
      {"Provider=Foo;Data Source=x;", "Provider=SQLite, MySQL or PostgreSQL"},
      {"Provider=SQLite;", "Data Source="},
      {"Provider=PostgreSQL;Host=h;Password=a b;", "must not hold blanks"},
  };
  for (const auto& c : cases) {
    try {
      sql::MapToBackend(c.text, 5);
      ADD_FAILURE() << c.text;
    } catch (const SException& e) {
      EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.Message();
    }
  }
  // With a Driver entry, an sqloledb string maps to an ODBC target. Its connect string drops the
  // Provider entry and keeps the rest as written.
  const auto odbc = sql::MapToBackend("Provider=sqloledb;Driver={ODBC Driver 18};Server=s;Pwd=p;", 5);
  EXPECT_EQ(odbc.kind, sql::BackendTarget::Kind::kOdbc);
  EXPECT_EQ(odbc.connect, "Driver={ODBC Driver 18};Server=s;Pwd=p;");
}

TEST(BulkFieldTest, EscapingOfCopyAndLoadDataFields) {
  std::string copy, load;
  const std::string text("a\tb\\c\nd\re\xA6");
  sql::AppendCopyField(copy, sql::Value(text));
  sql::AppendLoadDataField(load, sql::Value(text));
  // Both formats escape tab, backslash, LF and CR the same way, and high bytes pass through.
  EXPECT_EQ(copy, "a\\tb\\\\c\\nd\\re\xA6");
  EXPECT_EQ(load, "a\\tb\\\\c\\nd\\re\xA6");
  copy.clear();
  sql::AppendCopyField(copy, sql::Value());
  sql::AppendCopyField(copy, sql::Value(-12));
  sql::AppendCopyField(copy, sql::Value("\\N"));
  // A null Value writes \N. The text "\N" gets its backslash doubled, so it reads back as text and
  // not as null.
  EXPECT_EQ(copy, "\\N-12\\\\N");
}

TEST(DatabaseInterfaceTest, EmptySettingBecomesTheSqliteDefaultAndIsWritten) {
  // The singleton is reset so GetInstance reads the settings afresh. It is reset again at the end
  // so later tests do not share this connection.
  sql::DBInterface::ResetInstanceForTest();
  sql::DBInterface& db = sql::DBInterface::GetInstance();
  const std::string expected = "Provider=SQLite;Data Source=" + testenv::Root() + "/data/Halvardtek/Quorvale/SwiftImport.db;";
  // An empty connection setting is replaced by the SQLite default under the test root and written
  // back to the settings.
  EXPECT_EQ(settings::ConnectionString(), expected);
  EXPECT_TRUE(db.IsConnected()) << db.LastError();
  EXPECT_EQ(db.GetDialect(), Dialect::kSqlite);
  EXPECT_TRUE(db.BulkInsert());
  EXPECT_TRUE(std::filesystem::exists(testenv::Root() + "/data/Halvardtek/Quorvale/SwiftImport.db"));
  sql::DBInterface::ResetInstanceForTest();
}

TEST(DatabaseInterfaceTest, JetIsRefusedWithTheSqliteFormAndNeverBulk) {
  // The raw pointer is kept before ownership passes to SetMessagePresenter, so the boxes shown can
  // be inspected afterwards.
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* shown = presenter.get();
  SetMessagePresenter(std::move(presenter));
  std::vector<std::string> events;
  // The hook captures events by reference, so it is cleared right after Connect, while events is
  // still in scope.
  SetSystemEventHookForTest([&](const std::string& text) { events.push_back(text); });
  sql::DBInterface db;
  EXPECT_FALSE(db.Connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\x.mdb;Jet OLEDB:Database Password=pw1;"));
  SetSystemEventHookForTest(nullptr);
  EXPECT_FALSE(db.IsConnected());
  EXPECT_EQ(db.GetDialect(), Dialect::kOther);  // unchanged by a failed open
  ASSERT_EQ(shown->calls.size(), 1u);
  // Exactly one box is shown. It starts with the open call and the provider, gives the SQLite
  // form, and has the password masked.
  EXPECT_EQ(shown->calls[0].text.rfind("DBConnect::Open(): Provider=Microsoft.Jet", 0), 0u) << shown->calls[0].text;
  EXPECT_NE(shown->calls[0].text.find("Provider=SQLite;Data Source="), std::string::npos);
  EXPECT_EQ(shown->calls[0].text.find("pw1"), std::string::npos);
  EXPECT_EQ(events.size(), 1u);
  db.SetBulkInsert(true);
  // BulkInsert stays false on an unconnected interface even after SetBulkInsert(true), and
  // Connection throws when nothing is open.
  EXPECT_FALSE(db.BulkInsert());
  EXPECT_THROW(db.Connection(), SException);
}

}  // namespace

namespace {

// The mode of an SQLite file as its header says: "wal" or "delete".
std::string JournalMode(sql::DBConnect& connection) {
  sql::DBSpLink link(connection);
  link.Call("PRAGMA journal_mode");
  return link.Next() ? link.Text("journal_mode") : std::string();
}

}  // namespace

TEST(ConnectionStringTest, ReadOnlySqliteFilesAreReadNeverCreatedOrChanged) {
  const std::string folder = testenv::MakeFolder("readonly");
  const std::string path = folder + "/rules.db";
  {
    // The writer creates the table and one row, then sets the DELETE journal so the file holds no
    // write-ahead log when the reader opens it.
    sql::DBConnect writer;
    writer.Open("Provider=SQLite;Data Source=" + path + ";");
    sql::DBSpLink(writer).Call("CREATE TABLE t (x INTEGER)");
    sql::DBSpLink(writer).Call("INSERT INTO t (x) VALUES (:p1)", {7});
    {
      sql::DBSpLink mode(writer);
      mode.Call("PRAGMA journal_mode=DELETE");
      EXPECT_TRUE(mode.Next());
    }
    writer.Close();
  }
  sql::DBConnect reader;
  // Mode=ReadOnly must leave the journal mode as the file has it.
  reader.Open("Provider=SQLite;Data Source=" + path + ";Mode=ReadOnly;");
  EXPECT_EQ(JournalMode(reader), "delete") << "a read-only connection sets no write-ahead log";
  {
    // Closed before the connection: an open statement keeps the file open.
    sql::DBSpLink select(reader);
    select.Call("SELECT x FROM t");
    ASSERT_TRUE(select.Next());
    EXPECT_EQ(select.Int("x"), 7);
  }
  // A write through the read-only connection throws instead of changing the file.
  EXPECT_THROW(sql::DBSpLink(reader).Call("INSERT INTO t (x) VALUES (8)"), SException);
  reader.Close();
  // After closing, no -wal file exists beside the database.
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));

  sql::DBConnect missing;
  // "mode=readonly" in lower case is still read-only, so a missing file makes Open throw instead
  // of creating it.
  EXPECT_THROW(missing.Open("Provider=SQLite;Data Source=" + folder + "/absent/none.db;mode=readonly;"), SException);
  EXPECT_FALSE(std::filesystem::exists(folder + "/absent")) << "neither the file nor its folder is made";
}
