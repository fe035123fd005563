/*
 * Creates the SQLite schema when tImport is absent, then checks that four core tables exist. Every
 * other dialect returns at once, with nothing created or checked.
 */
#include "db/Schema.h"

#include <string>

#include "base/SException.h"
#include "db/SchemaScripts.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace db {

void EnsureSchema(sql::DBInterface& database) {
  if (database.GetDialect() != sql::Dialect::kSqlite) return;
  if (!database.TableExists("tImport")) {
    sql::Transaction transaction(database.Connection());
    for (const std::string& statement : SplitSqlScript(SchemaScript(sql::Dialect::kSqlite))) {
      sql::DBSpLink link(database.Connection());
      link.Call(statement);
    }
    // Commit is reached only after every statement of the script has run without raising.
    transaction.Commit();
  }
  for (const char* table : {"tImport", "tMessage", "tValue", "tMsgRef"}) {
    if (!database.TableExists(table)) {
      THROW_SEXCEPTION(std::string("The database has no table ") + table + "; it was not set up with the schema.");
    }
  }
}

}  // namespace db
