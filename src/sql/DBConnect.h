// DBConnect: one connection to a database, and transactions on it.
//
// Owns the client library's session (kept out of this header, so that code
// using the connection never compiles the client library's headers). Not
// thread-safe: one connection is used by one thread at a time.
//
// Failures raise SException with the texts
//   "DBConnect::Open(): " + masked connection string + "; " + description
//   "DBConnect::Close(): " + masked connection string + "; " + description
// A failed open also writes the description to the system event log and, at
// log level above 2, "Open database connection failed." and
// "Connection string:" + masked string to the application log. Descriptions
// are the client library's own message, never with bound values.
//
// SQLite: the file's folder is created when missing; the connection runs in
// WAL mode with foreign keys on (cascading deletes depend on them) and waits
// for a database locked by another process at most the command timeout, then
// fails with "database is locked".
#pragma once

#include <memory>
#include <string>

#include "sql/ConnectionString.h"
#include "sql/Dialect.h"

namespace sql {

struct SessionState;  // the client library's session (sql/SessionState.h)

class DBConnect {
 public:
  static constexpr int kDefaultTimeoutSeconds = 600;

  DBConnect();
  ~DBConnect();
  DBConnect(const DBConnect&) = delete;
  DBConnect& operator=(const DBConnect&) = delete;

  // Closes an open connection first. Throws SException on failure (then not open).
  void Open(const std::string& connectionString);
  // Closing a closed connection does nothing.
  void Close();
  bool IsOpen() const;

  // Takes effect at the next Open (busy timeout, connect and statement timeouts).
  void SetCommandTimeout(int seconds) { commandTimeout_ = seconds; }
  int CommandTimeout() const { return commandTimeout_; }

  const std::string& ConnectionString() const { return connectionString_; }
  std::string MaskedConnectionString() const { return MaskSecrets(connectionString_); }
  const ConnectionInfo& Info() const { return info_; }
  // Which SQL the open session speaks: kSqlite, kMySql, kPostgres, or for
  // ODBC the product of the string (kSqlServer, kOracle, kOther).
  Dialect SessionDialect() const { return sessionDialect_; }

  // Throws SException "... the database connection is not open" when closed.
  SessionState& State();

 private:
  std::unique_ptr<SessionState> state_;
  std::string connectionString_;
  ConnectionInfo info_;
  Dialect sessionDialect_ = Dialect::kOther;
  int commandTimeout_ = kDefaultTimeoutSeconds;
};

// A transaction: begins on construction, Commit() makes it final; destroyed
// without Commit() it is rolled back (never throws from the destructor).
// When a transaction is already running on the connection, this one joins it:
// Commit and rollback are then left to the outer one.
class Transaction {
 public:
  explicit Transaction(DBConnect& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  bool Joined() const { return joined_; }

 private:
  DBConnect& connection_;
  bool joined_ = false;
  bool done_ = false;
};

}  // namespace sql
