// Helpers of the window tests on a stored database: a new SQLite file with
// the schema, filled by the program's own parse and store.
#pragma once

#include <memory>
#include <string>

#include "db/ImportStore.h"
#include "model/SwiftImport.h"

namespace keys {
class ReferenceDefinitions;
}
namespace sql {
class DBInterface;
}

namespace databasetest {

// A connection to a new SQLite file in the folder, with the whole schema.
std::unique_ptr<sql::DBInterface> NewDatabase(const std::string& folder);

// Writes the text as a file of that name in the folder, parses and stores
// it; returns the stored import (with its messages and ids).
SwiftImport Store(sql::DBInterface& database, const std::string& folder, const std::string& name,
                  const std::string& text, db::StoreOptions options = {},
                  const keys::ReferenceDefinitions* references = nullptr);

// A valid MT103 with its own reference (field 20), and one without 23B.
std::string Mt103(const std::string& reference);
std::string RejectedMt103();

}  // namespace databasetest
