// The code tables of start-up come from the format database when it is the
// rule source, with the same rows as from the rule files; a database that
// cannot be opened leaves them empty and raises its error.
#include <gtest/gtest.h>

#include <string>

#include "app/AppCodeTables.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "rules/DBFormat.h"

namespace {

std::string Codes(const CodeMap& map) {
  std::string text;
  for (const auto& [code, row] : map) text += code + "|" + row.CodeShortDesc + "|" + row.CodeLongDesc + "\n";
  return text;
}

void UseDatabase(const std::string& file) {
  const std::string install = testenv::MakeFolder("install") + "/";
  testenv::WriteFile(install + "Quorvale.ini",
                     "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=" + file + ";\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", 1);
  SParams::ResetForTest();
  DBFormat::ResetForTest();
}

TEST(AppCodeTables, FromTheFormatDatabaseAsFromTheRuleFiles) {
  parsertest::UseRules();
  LoadCodeTablesFromRuleFiles();
  const std::string codes = Codes(ApplicationCodeTables().swiftCodes);
  const std::string qualifiers = Codes(ApplicationCodeTables().qualifierCodes);
  ASSERT_GT(codes.size(), 1000u);
  ASSERT_GT(qualifiers.size(), 1000u);

  UseDatabase(std::string(QV_SHARE_DIR) + "/rules/SR21Format.db");
  LoadCodeTablesFromFormatDatabase();
  EXPECT_EQ(Codes(ApplicationCodeTables().swiftCodes), codes);
  EXPECT_EQ(Codes(ApplicationCodeTables().qualifierCodes), qualifiers);

  UseDatabase(testenv::Root() + "/none.db");
  EXPECT_THROW(LoadCodeTablesFromFormatDatabase(), SException);
  EXPECT_TRUE(ApplicationCodeTables().swiftCodes.empty());
  DBFormat::ResetForTest();
  SParams::ResetForTest();
}

}  // namespace
