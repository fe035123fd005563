// quorvale-rulec's format database: written beside the rule files and into a
// database named by a connection string, read back by DBFormat with the rows
// of the rule files; rule entries a database could not give back are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"
#include "rules/compiler/FormatDatabaseWriter.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/RuleSource.h"

namespace {

const std::string kProgram = std::string(QV_BIN_DIR) + "/quorvale-rulec";

std::string MakeSource() {
  const std::string source = testenv::MakeFolder("source");
  testenv::WriteFile(source + "/catalogue.rules",
                     "release SR99 version=\"V9\" detail=\"test\"\nformat END \"\" \"End\"\n"
                     "format 20 \"16x\" \"Reference\"\n  item \"Reference\"\ntype MT199 \"Free Format\"\n");
  testenv::WriteFile(source + "/MT199.rules", "message MT199\nfield 1 20 M \"Reference\"\n");
  return source;
}

TEST(FormatDatabaseWriter, RulecWritesTheDatabaseBesideTheRuleFilesAndIntoAConnection) {
  if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "quorvale-rulec is not built";
  const std::string source = MakeSource();
  const std::string out = testenv::Root() + "/out";
  ASSERT_EQ(testenv::RunCommand("'" + kProgram + "' '" + source + "' '" + out + "' >/dev/null"), 0);
  const std::string shipped = out + "/SR99Format.db";
  ASSERT_TRUE(std::filesystem::exists(shipped));
  EXPECT_FALSE(std::filesystem::exists(shipped + ".new"));

  const std::string loaded = testenv::Root() + "/server.db";
  ASSERT_EQ(testenv::RunCommand("'" + kProgram + "' --database 'Provider=SQLite;Data Source=" + loaded + ";' '" +
                                source + "' >/dev/null"),
            0);
  FileFormatLoader files;
  files.SetRuleFolder(out);
  files.SetStandardsRelease("SR99");
  for (const std::string& path : {shipped, loaded}) {
    DBFormat database(DBFormat::Kind::kSwift, "SR99", "Provider=SQLite;Data Source=" + path + ";");
    RuleSet fromDb;
    RuleSet fromFiles;
    EXPECT_EQ(database.LoadRuleSet("MT199", "", fromDb), 2) << path;
    EXPECT_EQ(files.LoadRuleSet("MT199", "", fromFiles), 2);
    ASSERT_EQ(fromDb.ruleEntries.size(), 2u) << path;  // the field and END
    EXPECT_EQ(fromDb.ruleEntries[1].RULTag, "END");
    EXPECT_EQ(fromDb.ruleEntries[0].RULTag, "20");
    EXPECT_EQ(fromDb.ruleEntries[0].RULTagNo, "1");
    EXPECT_EQ(fromDb.ruleEntries[0].RULStatus, "M");
    EXPECT_EQ(fromDb.formatSpecs.size(), fromFiles.formatSpecs.size());
    ASSERT_NE(fromDb.formatSpecs.Find("20"), nullptr);
    EXPECT_EQ(fromDb.formatSpecs.Find("20")->FMTRegExpr, fromFiles.formatSpecs.Find("20")->FMTRegExpr);
    EXPECT_EQ(fromDb.fieldDetails.size(), fromFiles.fieldDetails.size());
    // The release is named: another release is refused.
    try {
      DBFormat other(DBFormat::Kind::kSwift, "SR21", "Provider=SQLite;Data Source=" + path + ";");
      ADD_FAILURE() << "opened as SR21";
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), "Format database " + path + " holds the release SR99, not SR21.");
    }
  }
}

TEST(FormatDatabaseWriter, RefusesRuleEntriesADatabaseCouldNotGiveBack) {
  const rulec::CompiledRelease good = rulec::CompileRelease(rulec::ParseRuleFolder(MakeSource()));
  ASSERT_EQ(good.messages.size(), 1u);
  ASSERT_FALSE(good.messages[0].ruleEntries.empty());
  struct Case {
    const char* name;
    int value14;
    const char* tagNo;
    const char* expected;
  };
  const Case cases[] = {
      {"value14", 3, "1", "Rule entry 1 of MT199: RULValue14 differs from RULLevel, which a format database repeats."},
      {"tag number", -1, "01", "Rule entry 1 of MT199: the tag number '01' is not a plain number."},
      {"text tag number", -1, "1a", "Rule entry 1 of MT199: the tag number '1a' is not a plain number."},
  };
  for (const Case& c : cases) {
    rulec::CompiledRelease release = good;
    RuleEntryRow& entry = release.messages[0].ruleEntries[0];
    if (c.value14 >= 0) entry.RULValue14 = c.value14;
    entry.RULTagNo = c.tagNo;
    const std::string folder = testenv::MakeFolder(std::string("refused_") + (c.value14 >= 0 ? "v" : c.tagNo));
    try {
      rulec::WriteSqliteFormatDatabase(release, folder);
      ADD_FAILURE() << c.name << ": written";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.expected) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/SR99Format.db")) << c.name;
  }
}

}  // namespace
