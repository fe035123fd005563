// The schema scripts of the import database (src/db/schema/*.sql), compiled
// into the program, and the splitting of a script into statements.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sql/Dialect.h"

namespace db {

// The script of the dialect: SQLite, MariaDB/MySQL, PostgreSQL, SQL Server,
// Oracle. Jet and other providers have none (empty text).
std::string_view SchemaScript(sql::Dialect dialect);

// The statements of a script, in order: split at each ';' outside quotes
// ('...', "...", `...`) and comments; "--" line comments and "/* */" block
// comments dropped; each statement without its ';' and trimmed of white
// space; empty statements left out. A quote or block comment left open runs
// to the end of the text.
std::vector<std::string> SplitSqlScript(std::string_view script);

}  // namespace db
