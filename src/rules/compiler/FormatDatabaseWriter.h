// FormatDatabaseWriter: writes a compiled release into the tables of a format
// database (FormatDatabaseSchema.h), with the same rows, in the same order, as
// the rule files ReleaseWriter writes: the rows of each table are the fields
// of its rule file lines, ints as integers.
//
// Refused (std::runtime_error naming the row): a rule entry whose RULValue14
// differs from its RULLevel, or whose tag number is not a plain decimal
// number; the database could not give them back as the rule files do.
//
// Failures of the database raise SException (sql/DBSpLink.h, sql/BulkLoad.h).
#pragma once

#include <string>

#include "rules/compiler/ReleaseCompiler.h"

namespace sql {
class DBConnect;
}

namespace rulec {

// Into an open connection (SQLite, MariaDB/MySQL or PostgreSQL): drops the
// format tables there, creates them, loads every row (bulk where the
// connection offers it) and creates the indexes, in one transaction where the
// database allows it.
void WriteFormatDatabase(const CompiledRelease& release, sql::DBConnect& connection);

// The SQLite file folder/<release>Format.db, written aside and then put in
// place, so that a failed write leaves the previous file. Returns its path.
std::string WriteSqliteFormatDatabase(const CompiledRelease& release, const std::string& folder);

}  // namespace rulec
