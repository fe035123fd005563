// The batch comparison "/MATCH:<master>;<compare>" of the real program over
// imports it stored itself: sides named by file name or id, the CSV of
// "/EXPORT:", the counters in the application log, and the clear log lines
// for sides that name nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Platform.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace {

using parsertest::Message;

int RunQuorvale(const std::string& arguments) {
  return testenv::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(QV_BIN_DIR) +
                             "/quorvale " + arguments + " >out.txt 2>&1");
}

class BatchMatchTest : public ::testing::Test {
 protected:
  // Every test starts with an empty profile and database: both files stored.
  void SetUp() override {
    std::vector<std::string> changed = parsertest::kMT103;
    changed[11] = ":70:INVOICE 99999";
    testenv::WriteFile("night-a.fin", Message("103", parsertest::kMT103) + "\r\n" + Message("940", parsertest::kMT940) +
                                          "\r\n" + Message("540", parsertest::kMT540) + "\r\n");
    testenv::WriteFile("night-b.fin", Message("940", parsertest::kMT940) + "\r\n" + Message("103", changed) + "\r\n");
    ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:night-a.fin /DB:YES /LOG:store-a.log"), 0);
    ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:night-b.fin /DB:YES /LOG:store-b.log"), 0);
  }

  static std::string IdOf(const std::string& file) {
    sql::DBInterface database("Provider=SQLite;Data Source=" + platform::DataFolder() + "/SwiftImport.db;");
    sql::DBSpLink link(database.Connection());
    link.Call("SELECT IMPId, IMPFilename FROM tImport");
    while (link.Next()) {
      const std::string name = link.Text("IMPFilename");
      if (name.size() >= file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0) {
        return link.Text("IMPId");
      }
    }
    return "";
  }
};

TEST_F(BatchMatchTest, ComparesTwoStoredImportsNamedByFileNameAndWritesTheCsv) {
  ASSERT_EQ(RunQuorvale("/AUTO:YES \"/MATCH:night-a.fin;night-b.fin\" /EXPORT:night /LOG:match.log"), 0);
  const std::string log = testenv::ReadFile("match.log");
  EXPECT_NE(log.find("Select Matching-Import: " + IdOf("night-a.fin")), std::string::npos) << log;
  EXPECT_NE(log.find("Select Reference-Import: " + IdOf("night-b.fin")), std::string::npos) << log;
  EXPECT_NE(log.find("Message Count: 2"), std::string::npos) << log;
  EXPECT_NE(log.find("Difference Count: 1"), std::string::npos) << log;
  EXPECT_NE(log.find("Warning Count: 0"), std::string::npos) << log;
  const std::string csv = testenv::ReadFile("night.csv");
  EXPECT_EQ(csv.rfind("Num;Description;Tag;Qualifier;night-a.fin;night-b.fin;Diff\n", 0), 0u) << csv;
  EXPECT_NE(csv.find(";70;;INVOICE 64994;INVOICE 99999;Yes\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n1;MT103  ("), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n2;MT940  ("), std::string::npos) << csv;
  EXPECT_EQ(csv.find("MT540"), std::string::npos) << csv;  // no partner: not listed
}

TEST_F(BatchMatchTest, SidesByIdAndSeveralImportsOnOneSide) {
  const std::string a = IdOf("night-a.fin");
  const std::string b = IdOf("night-b.fin");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(RunQuorvale("/AUTO:YES \"/MATCH:" + b + ", " + a + ";" + a + "\" /LOG:ids.log"), 0);
  const std::string log = testenv::ReadFile("ids.log");
  // Every message of b and a pairs with a: 2 + 3 listed, only b's 103 differs.
  EXPECT_NE(log.find("Message Count: 5"), std::string::npos) << log;
  EXPECT_NE(log.find("Difference Count: 1"), std::string::npos) << log;
}

TEST_F(BatchMatchTest, SidesThatNameNothingAreLoggedAndNothingIsCompared) {
  struct Case {
    std::string value;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"night-a.fin;nowhere.fin", "Match: no stored import has the id or file name \"nowhere.fin\" (compare)."},
      {"night-a.fin", "Match: the compare import is missing in \"/MATCH:<master>;<compare>\"."},
      {";night-b.fin", "Match: the master import is missing in \"/MATCH:<master>;<compare>\"."},
      {"999;night-b.fin", "Match: no stored import has the id or file name \"999\" (master)."},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string logName = "bad" + std::to_string(++n) + ".log";
    ASSERT_EQ(RunQuorvale("/AUTO:YES \"/MATCH:" + c.value + "\" /EXPORT:bad.csv /LOG:" + logName), 0);
    const std::string log = testenv::ReadFile(logName);
    EXPECT_NE(log.find(c.line), std::string::npos) << c.value << "\n" << log;
    EXPECT_EQ(log.find("Message Count:"), std::string::npos) << log;
  }
  EXPECT_EQ(testenv::ReadFile("bad.csv"), "");
}

}  // namespace
