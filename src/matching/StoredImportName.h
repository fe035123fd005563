// Finding a stored import by what a batch user names it: its id, or the file
// name it was imported from (the whole stored path, or the part after the
// last "/" or "\"), in which case the latest import of that file counts (the
// latest time stamp, then the highest id). The name is compared in C++,
// never put into SQL. Database failures raise SException.
#pragma once

#include <optional>
#include <string>

namespace sql {
class DBInterface;
}

namespace matching {

struct StoredImportName {
  std::string id;
  std::string fileName;
};

std::optional<StoredImportName> FindStoredImport(sql::DBInterface& db, const std::string& idOrFileName);

}  // namespace matching
