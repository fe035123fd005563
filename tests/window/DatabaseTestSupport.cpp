#include "DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/TestEnv.h"
#include "db/Schema.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"

namespace databasetest {

std::unique_ptr<sql::DBInterface> NewDatabase(const std::string& folder) {
  static int counter = 0;
  auto database = std::make_unique<sql::DBInterface>("Provider=SQLite;Data Source=" + folder + "/store" +
                                                     std::to_string(++counter) + ".db;");
  EXPECT_TRUE(database->IsConnected()) << database->LastError();
  db::EnsureSchema(*database);
  return database;
}

SwiftImport Store(sql::DBInterface& database, const std::string& folder, const std::string& name,
                  const std::string& text, db::StoreOptions options, const keys::ReferenceDefinitions* references) {
  const std::string path = folder + "/" + name;
  testenv::WriteFile(path, text);
  SwiftParser parser;
  SwiftImport import;
  import.fileName = path;
  EXPECT_GE(parser.ParseFile(import, path), 0);
  db::ImportStore store(database, options, nullptr, references);
  store.SaveImport(import, true);
  return import;
}

std::string Mt103(const std::string& reference) {
  std::vector<std::string> lines = parsertest::kMT103;
  lines[0] = ":20:" + reference;
  return parsertest::Message("103", lines);
}

std::string RejectedMt103() {
  std::vector<std::string> lines = parsertest::kMT103;
  lines[0] = ":20:REJECTED";
  lines.erase(lines.begin() + 1);
  return parsertest::Message("103", lines);
}

}  // namespace databasetest
