// BulkLoad: loads many rows into one table the fastest way the connection
// offers.
//   PostgreSQL: COPY table (columns) FROM STDIN, text format, through libpq.
//   MariaDB/MySQL: LOAD DATA LOCAL INFILE of a temporary file (latin1), which
//     is deleted afterwards; a row the server drops or truncates (a warning)
//     fails the load.
//   SQLite and ODBC: one prepared INSERT run per row.
// All inside one transaction (joining a running one, sql/DBConnect.h).
// Every byte 1..255 of a text value arrives unchanged; NULL stays NULL.
//
// Table and column names must be plain identifiers (letters, digits, '_');
// others raise SException. Failures raise SException with the statement
// ("COPY ...", "LOAD DATA ...", "INSERT ...") and the server's message, never
// the values.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sql/Value.h"

namespace sql {

class DBConnect;

// Fills `row` (one Value per column, in column order) and returns true, or
// returns false when there are no more rows. Text views must stay valid until
// the next call of the provider.
using RowProvider = std::function<bool(std::vector<Value>& row)>;

// One prepared INSERT run per row, in the caller's transaction (if any).
// Returns the number of rows inserted.
std::int64_t InsertEachRow(DBConnect& connection, const std::string& table, const std::vector<std::string>& columns,
                           const RowProvider& next);

// Returns the number of rows loaded.
std::int64_t BulkLoad(DBConnect& connection, const std::string& table, const std::vector<std::string>& columns,
                      const RowProvider& next);

// One field of PostgreSQL's COPY text format: \\ \t \n \r escaped, NULL as \N.
void AppendCopyField(std::string& out, const Value& value);
// One field of the LOAD DATA file (FIELDS TERMINATED BY '\t' ESCAPED BY '\\'
// LINES TERMINATED BY '\n'): \\ \t \n \r and NUL escaped, NULL as \N.
void AppendLoadDataField(std::string& out, const Value& value);

// True for names of letters, digits and '_' not starting with a digit.
bool IsPlainIdentifier(const std::string& name);

}  // namespace sql
