// FormatDatabaseSchema: the tables and columns of a format database, shared by
// its writer (quorvale-rulec) and its reader (DBFormat).
//
// The eleven rule tables carry the columns of the rule records
// (RuleTables.h) under their own names, ids included; int columns hold
// integers, all others text. Two differences from the rule files:
//   - tRuleEntry has no column for RULValue14 (a reader repeats RULLevel), and
//     its RULTagNo is an integer column, so that "ORDER BY RULTagNo" sorts the
//     entries by number (NULL for an entry without a tag number);
//   - two tables of this program's own, which a format database from
//     elsewhere may lack: tCodeLists (the code lists of CodeLists.dat) and
//     tFormatRelease (one row: the standards release, the rule file version
//     and its detail). QLFRepeatable is such a column of tQualifSpec.
// Text columns that statements filter on are "key" columns: indexed, and of a
// bounded width on servers that cannot index unbounded text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sql/Dialect.h"

namespace formatdb {

struct Column {
  std::string_view name;
  bool isInt = false;
  bool key = false;       // filtered on: bounded width, indexed
  bool optional = false;  // a database from elsewhere may lack it
};

struct Table {
  std::string_view name;
  std::span<const Column> columns;
  // Columns of its one index (filter column first, then the sort column); empty: none.
  std::span<const std::string_view> indexColumns;
  bool optional = false;  // a database from elsewhere may lack the whole table
};

// Every table, in writing order: the eleven rule tables, tCodeLists, tFormatRelease.
std::span<const Table> Tables();
// nullptr for a name that is not a format table.
const Table* FindTable(std::string_view name);

inline constexpr std::string_view kStateTable = "tStateTable";
inline constexpr std::string_view kFormatSpec = "tFormatSpec";
inline constexpr std::string_view kFieldDetail = "tFieldDetail";
inline constexpr std::string_view kMLDetail = "tMLDetail";
inline constexpr std::string_view kQualifSpec = "tQualifSpec";
inline constexpr std::string_view kDescription = "tDescription";
inline constexpr std::string_view kMessageTypes = "tMessageTypes";
inline constexpr std::string_view kSwiftCodes = "tSwiftCodes";
inline constexpr std::string_view kQualifierCodes = "tQualifierCodes";
inline constexpr std::string_view kCurrency = "tCurrency";
inline constexpr std::string_view kRuleEntry = "tRuleEntry";
inline constexpr std::string_view kCodeLists = "tCodeLists";
inline constexpr std::string_view kFormatRelease = "tFormatRelease";

// "CREATE TABLE ..." of a table in the SQL of the dialect (SQLite, MySQL,
// PostgreSQL; others get the PostgreSQL form), and its "CREATE INDEX ..."
// ("" when it has none).
std::string CreateTableStatement(const Table& table, sql::Dialect dialect);
std::string CreateIndexStatement(const Table& table);

// The shipped database's file name: release + "Format.db" ("SR21Format.db").
std::string SqliteFileName(std::string_view release);

}  // namespace formatdb
