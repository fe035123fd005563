// DBSpLink: runs one statement with bound parameters and gives its rows one
// at a time. PreparedStatement: one statement prepared once and run many
// times with new parameters (fast inserts of many rows in one transaction).
//
// Placeholders are named in the statement text: ":p1", ":p2", ... for the
// values of a positional list (value i binds ":p<i>"), or any ":name" for a
// list of NamedValue. Values are never pasted into the statement text.
//
// Rows: Next() moves to the next row (false at the end). Column readers take
// a column name without regard to case:
//   Text: NULL gives ""; numbers give their decimal text; date-time columns
//         give "YYYY-MM-DD HH:MM:SS" on every backend.
//   Int:  NULL gives 0; text is converted as a decimal number (leading digits;
//         none gives 0).
// An unknown column name raises SException.
//
// Memory: SQLite hands rows over one at a time. The MariaDB client receives
// a whole result before the first row. PostgreSQL does too, unless
// SetStreaming(true) is called before Call(): then the rows come in portions
// of 500 from a server-side cursor (closed by the destructor). Other
// statements may run on the connection while rows are read, on every backend.
//
// Failures raise SException "Error in DBSpLink::Call('<statement>)'; <description>",
// the description being the client library's message without bound values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "sql/Value.h"

namespace sql {

class DBConnect;
struct StatementState;
struct PreparedState;

class DBSpLink {
 public:
  explicit DBSpLink(DBConnect& connection);
  ~DBSpLink();
  DBSpLink(const DBSpLink&) = delete;
  DBSpLink& operator=(const DBSpLink&) = delete;

  void SetStreaming(bool on) { streaming_ = on; }

  // Runs the statement; a statement with rows is positioned before the first.
  void Call(const std::string& statement, std::initializer_list<Value> params = {});
  void Call(const std::string& statement, std::span<const Value> params);
  void CallNamed(const std::string& statement, std::initializer_list<NamedValue> params);

  bool Next();
  std::string Text(std::string_view column) const;
  std::int64_t Int(std::string_view column) const;
  bool IsNull(std::string_view column) const;
  int ColumnCount() const;
  std::string ColumnName(int index) const;  // as the database spells it

  // Rows changed by the last INSERT, UPDATE or DELETE (-1 when unknown).
  std::int64_t AffectedRows() const;

 private:
  void Run(const std::string& statement, std::span<const NamedValue> params);
  int ColumnIndex(std::string_view column) const;

  DBConnect& connection_;
  bool streaming_ = false;
  std::string statementText_;
  std::unique_ptr<StatementState> state_;
};

class PreparedStatement {
 public:
  // Prepares `statement` (placeholders ":p1", ":p2", ...); throws SException.
  PreparedStatement(DBConnect& connection, const std::string& statement);
  ~PreparedStatement();
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;

  // Sets ":p<index>" (1-based); the text is copied. Parameters keep their
  // values between runs.
  void Set(int index, const Value& value);
  // Sets ":p1".. from a list.
  void SetAll(std::span<const Value> values);
  // Runs with the current parameters; throws SException naming the statement.
  void Run();
  std::int64_t AffectedRows() const;

 private:
  DBConnect& connection_;
  std::string statement_;
  std::unique_ptr<PreparedState> state_;
};

}  // namespace sql
