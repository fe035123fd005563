#include "matching/StoredImportName.h"

#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace matching {

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Generated ids are decimal digits that grow with time: a longer id is the
// later one.
bool Later(const std::string& stamp, const std::string& id, const std::string& thanStamp, const std::string& thanId) {
  if (stamp != thanStamp) return stamp > thanStamp;
  if (id.size() != thanId.size()) return id.size() > thanId.size();
  return id > thanId;
}

}  // namespace

std::optional<StoredImportName> FindStoredImport(sql::DBInterface& db, const std::string& idOrFileName) {
  if (idOrFileName.empty()) return std::nullopt;
  std::optional<StoredImportName> byPath;
  std::optional<StoredImportName> byName;
  std::string pathStamp;
  std::string nameStamp;
  sql::DBSpLink link(db.Connection());
  link.Call("SELECT IMPId, IMPFilename, IMPTimeStamp FROM tImport");
  while (link.Next()) {
    StoredImportName row{link.Text("IMPId"), link.Text("IMPFilename")};
    if (row.id == idOrFileName) return row;
    const std::string stamp = link.Text("IMPTimeStamp");
    if (row.fileName == idOrFileName) {
      if (!byPath || Later(stamp, row.id, pathStamp, byPath->id)) {
        byPath = row;
        pathStamp = stamp;
      }
    } else if (BaseName(row.fileName) == idOrFileName && (!byName || Later(stamp, row.id, nameStamp, byName->id))) {
      byName = row;
      nameStamp = stamp;
    }
  }
  return byPath ? byPath : byName;
}

}  // namespace matching
