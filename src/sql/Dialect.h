// Dialect: which SQL forms a connection gets, chosen from its connection
// string, and the literal forms that depend on it.
//
// The choice tests the string case-sensitively, in this order, each match
// overwriting the one before: "Microsoft.Jet" 0, "Oracle" 3, "MySQL" 4,
// "sqloledb" 2, "SQLite" 1, "PostgreSQL" 6. A string that matches none keeps
// the previous code (kOther after creation). The two products this program
// opens natively come last, so that their strings win when a path or database
// name happens to hold another product's name ("Data Source=/srv/oracle/x.db"
// is still SQLite); "SQLOLEDB" in upper case matches nothing.
#pragma once

#include <ctime>
#include <string>

namespace sql {

enum class Dialect { kJet = 0, kSqlite = 1, kSqlServer = 2, kOracle = 3, kMySql = 4, kOther = 5, kPostgres = 6 };

Dialect ChooseDialect(const std::string& connectionString, Dialect previous = Dialect::kOther);
inline int DialectCode(Dialect d) { return static_cast<int>(d); }
// "Jet", "SQLite", "SQL Server", "Oracle", "MySQL", "other", "PostgreSQL".
const char* DialectName(Dialect d);

// SQL literal of a moment (local time): '%Y-%m-%d %H:%M:%S' for SQL Server,
// MySQL, SQLite and PostgreSQL; #%Y-%m-%d 00:00:00# for Jet (no time of day);
// to_timestamp('...', 'YYYY-MM-DD HH24:MI:SS') for Oracle; "" for kOther.
std::string TimeStampLiteral(Dialect d, const std::tm& local);
std::string TimeStampLiteral(Dialect d, std::time_t moment);

// Literals of a date range of whole local days: from = the start of
// `fromDay`, to = the end of `toDay` (only year, month and day of the tm are
// used). Jet #...#, Oracle to_timestamp(...), all others '...'.
std::string DateRangeFromLiteral(Dialect d, const std::tm& fromDay);
std::string DateRangeToLiteral(Dialect d, const std::tm& toDay);

}  // namespace sql
