// The schema of the import database in a new SQLite file.
//
// Server databases are set up by their administrators with the scripts of
// src/db/schema/ (docs/database.md); the program creates no tables there.
// A new (or empty) SQLite file gets the whole schema, in one transaction.
// A database that lacks tImport or tMessage afterwards raises SException
// naming the missing table, so the first store does not fail obscurely.
#pragma once

namespace sql {
class DBInterface;
}

namespace db {

void EnsureSchema(sql::DBInterface& database);

}  // namespace db
