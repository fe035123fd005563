// DBInterface: the program's database: one connection, its dialect, the bulk
// insert switches, and the operations every database user needs (table
// check, literals, long text columns).
//
// GetInstance() gives the process-wide object, created on first use: it reads
// section DATABASE of the settings store (UserBulkInsert: on unless "0";
// CheckConstraints: on unless "0"; DatabaseTimeout: seconds, "600" when
// empty; ConnectionString: when empty, DefaultConnectionString(data folder)
// is written to the store and used) and connects. Other objects can be made
// with a connection string of their own (tests, tools); they read nothing
// from the store.
//
// Connect() follows the program's rules: a failed open is logged, shown in a
// warning message box and leaves the object not connected with its dialect
// unchanged (the text is kept in LastError()). Operations on an object that
// is not connected raise SException.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "sql/BulkLoad.h"
#include "sql/DBConnect.h"
#include "sql/Dialect.h"

namespace sql {

class DBInterface {
 public:
  static DBInterface& GetInstance();
  // Tests: forget the process-wide object (the next GetInstance reads the settings anew).
  static void ResetInstanceForTest();

  // Not connected until Connect(); reads nothing from the settings store.
  DBInterface();
  // Connects to `connectionString` with the given timeout (seconds).
  explicit DBInterface(const std::string& connectionString, int timeoutSeconds = DBConnect::kDefaultTimeoutSeconds);
  ~DBInterface();
  DBInterface(const DBInterface&) = delete;
  DBInterface& operator=(const DBInterface&) = delete;

  // (Re)connects and chooses the dialect; false (and LastError()) on failure.
  bool Connect(const std::string& connectionString);
  // Connect with the connection string in use (before every save).
  bool Reconnect();
  // As Connect, but a failure raises the SException of DBConnect::Open
  // instead of the warning box.
  void ConnectOrThrow(const std::string& connectionString);

  bool IsConnected() const { return connected_; }
  const std::string& LastError() const { return lastError_; }
  const std::string& ConnectionString() const { return connectionString_; }
  Dialect GetDialect() const { return dialect_; }
  int CommandTimeout() const { return timeoutSeconds_; }
  void SetCommandTimeout(int seconds) { timeoutSeconds_ = seconds; }

  // Bulk insert is never on for a connection string holding "Microsoft.Jet".
  void SetBulkInsert(bool on);
  bool BulkInsert() const { return bulkInsert_; }
  void SetCheckConstraints(bool on) { checkConstraints_ = on; }
  bool CheckConstraints() const { return checkConstraints_; }

  // Jet, Oracle, MySQL: always true (as the program always answered).
  // SQLite: sqlite_master; PostgreSQL: pg_class in the search path; SQL Server and others:
  // SELECT value=OBJECT_ID(:p1).
  bool TableExists(const std::string& table);

  std::string TimeStampLiteral(std::time_t moment) const { return sql::TimeStampLiteral(dialect_, moment); }
  std::string DateRangeFromLiteral(const std::tm& day) const { return sql::DateRangeFromLiteral(dialect_, day); }
  std::string DateRangeToLiteral(const std::tm& day) const { return sql::DateRangeToLiteral(dialect_, day); }

  // UPDATE table SET column = :p1 WHERE keyColumn = :p2, both values bound.
  // Table and column names must be plain identifiers. Returns rows changed
  // (MariaDB counts a row whose value stays the same as unchanged).
  std::int64_t WriteLongText(const std::string& table, const std::string& column, const std::string& keyColumn,
                             const std::string& keyValue, std::string_view text);
  // Appends the column of the first matching row to `target` (nothing when
  // no row matches or the value is NULL); returns whether a row matched.
  bool ReadLongText(const std::string& table, const std::string& column, const std::string& keyColumn,
                    const std::string& keyValue, std::string& target);

  std::int64_t BulkLoad(const std::string& table, const std::vector<std::string>& columns, const RowProvider& next) {
    return sql::BulkLoad(Connection(), table, columns, next);
  }

  // The connection, for DBSpLink, PreparedStatement and Transaction. Throws
  // SException when not connected.
  DBConnect& Connection();

 private:
  DBConnect connection_;
  bool connected_ = false;
  std::string connectionString_;
  std::string lastError_;
  int timeoutSeconds_ = DBConnect::kDefaultTimeoutSeconds;
  Dialect dialect_ = Dialect::kOther;
  bool bulkInsert_ = true;
  bool checkConstraints_ = true;
  bool versionLogged_ = false;
  bool fromSettings_ = false;  // the process-wide object reads DatabaseTimeout at each Connect
};

}  // namespace sql
