// The message tree in the tables tFldSequence, tField, tFldLine and
// tFldAttribute: writing a message's rows, and reading them back level by
// level (top-level sequences, then top-level fields; within a sequence its
// fields, then its sub-sequences; each level ordered by id).
#pragma once

#include <string>

#include "db/TreeRows.h"

namespace sql {
class DBInterface;
}

namespace db {

void StoreTreeRows(sql::DBInterface& database, const TreeRows& rows);
TreeRows ReadTreeRows(sql::DBInterface& database, const std::string& messageId);

}  // namespace db
