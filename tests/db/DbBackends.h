// The databases the storing tests run on: a new SQLite file always, and the
// private MariaDB and PostgreSQL servers when scripts/test started them
// (QV_TEST_MARIADB, QV_TEST_POSTGRES hold their connection strings).
#pragma once

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "db/Schema.h"
#include "db/SchemaScripts.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace dbtest {

struct Backend {
  std::string name;
  std::string envVar;  // "" for SQLite
  bool bulk = true;    // bulk insert (COPY, LOAD DATA, one prepared insert per transaction)
  friend void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }
};

inline std::vector<Backend> Backends() {
  return {{"SQLite", "", true},       {"SQLiteRowByRow", "", false},       {"MariaDB", "QV_TEST_MARIADB", true},
          {"MariaDBRowByRow", "QV_TEST_MARIADB", false}, {"PostgreSQL", "QV_TEST_POSTGRES", true},
          {"PostgreSQLRowByRow", "QV_TEST_POSTGRES", false}};
}

inline std::string BackendName(const testing::TestParamInfo<Backend>& info) { return info.param.name; }

// A connection to a database with the whole schema and no rows; null (with
// *skip set) when the server's variable is missing.
inline std::unique_ptr<sql::DBInterface> FreshDatabase(const Backend& backend, const std::string& folder,
                                                       std::string* skip) {
  std::string connection;
  if (backend.envVar.empty()) {
    static int counter = 0;
    connection = "Provider=SQLite;Data Source=" + folder + "/store" + std::to_string(++counter) + ".db;";
  } else {
    const char* value = std::getenv(backend.envVar.c_str());
    if (value == nullptr || *value == '\0') {
      *skip = backend.envVar + " is not set (scripts/test starts the private server)";
      return nullptr;
    }
    connection = value;
  }
  auto database = std::make_unique<sql::DBInterface>(connection);
  if (!database->IsConnected()) {
    *skip = "";
    ADD_FAILURE() << "cannot connect: " << database->LastError();
    return nullptr;
  }
  if (!backend.envVar.empty()) {
    // Server databases: drop what an earlier test left, then install the script.
    for (const char* table : {"tFldAttribute", "tFldLine", "tField", "tFldSequence", "tValue", "tMsgRef", "tMessage",
                              "tImport", "tMatchRules", "tValidation"}) {
      sql::DBSpLink link(database->Connection());
      link.Call(std::string("DROP TABLE IF EXISTS ") + table);
    }
    for (const std::string& statement : db::SplitSqlScript(db::SchemaScript(database->GetDialect()))) {
      sql::DBSpLink link(database->Connection());
      link.Call(statement);
    }
  }
  db::EnsureSchema(*database);
  database->SetBulkInsert(backend.bulk);
  return database;
}

}  // namespace dbtest
