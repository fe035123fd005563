#include "db/RowWriter.h"

#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace db {

std::int64_t WriteRows(sql::DBInterface& database, const std::string& table, const std::vector<std::string>& columns,
                       const sql::RowProvider& next) {
  if (database.BulkInsert()) return database.BulkLoad(table, columns, next);
  std::string statement = "INSERT INTO " + table + " (";
  std::string values = ") VALUES (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      statement += ", ";
      values += ", ";
    }
    statement += columns[i];
    values += ":p" + std::to_string(i + 1);
  }
  statement += values + ")";
  sql::PreparedStatement insert(database.Connection(), statement);
  std::vector<sql::Value> row;
  std::int64_t count = 0;
  while (next(row)) {
    insert.SetAll(row);
    insert.Run();
    ++count;
  }
  return count;
}

}  // namespace db
