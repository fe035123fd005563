/*
 * Picks the write path for one table from the connection's BulkInsert setting and returns the row
 * count the chosen path reports.
 */
#include "db/RowWriter.h"

#include "sql/DBInterface.h"

namespace db {

std::int64_t WriteRows(sql::DBInterface& database, const std::string& table, const std::vector<std::string>& columns,
                       const sql::RowProvider& next) {
  if (database.BulkInsert()) return database.BulkLoad(table, columns, next);
  return sql::InsertEachRow(database.Connection(), table, columns, next);
}

}  // namespace db
