#include "ui/qt/WindowDatabase.h"

#include "base/AppLog.h"
#include "base/SException.h"
#include "db/Schema.h"
#include "sql/DBInterface.h"

namespace windowdb {

sql::DBInterface& Database() {
  sql::DBInterface& database = sql::DBInterface::GetInstance();
  if (database.IsConnected()) {
    try {
      db::EnsureSchema(database);
    } catch (const SException& e) {
      // The first query names the missing table to the user.
      AppLog::Instance().Write(e.Text());
    }
  }
  return database;
}

}  // namespace windowdb
