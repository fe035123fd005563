// Writes many rows into one table: through the connection's bulk path when
// bulk insert is on (COPY, LOAD DATA, or one prepared INSERT in a
// transaction), else one prepared INSERT per row. Values are always bound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sql/BulkLoad.h"

namespace sql {
class DBInterface;
}

namespace db {

std::int64_t WriteRows(sql::DBInterface& database, const std::string& table, const std::vector<std::string>& columns,
                       const sql::RowProvider& next);

}  // namespace db
