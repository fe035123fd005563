// The real program storing into the embedded SQLite database: "/DB:YES",
// "/SAVEFILE:NO", "/DBVALIDATE:" and a run killed while it stores.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/Platform.h"
#include "common/TestEnv.h"
#include "db/ImportReader.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"
#include "xml/MessageXmlDocument.h"

namespace {

using parsertest::Message;

std::string Quorvale() { return std::string(QV_BIN_DIR) + "/quorvale"; }

int RunQuorvale(const std::string& arguments) {
  return testenv::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + Quorvale() + " " +
                             arguments + " >out.txt 2>&1");
}

std::string FaultyMessage() {
  std::vector<std::string> lines = parsertest::kMT103;
  lines.erase(lines.begin() + 1);
  return Message("103", lines);
}

std::string DatabasePath() { return platform::DataFolder() + "/SwiftImport.db"; }

sql::DBInterface Open() { return sql::DBInterface("Provider=SQLite;Data Source=" + DatabasePath() + ";"); }

std::int64_t Scalar(sql::DBInterface& database, const std::string& statement) {
  sql::DBSpLink link(database.Connection());
  link.Call(statement);
  return link.Next() ? link.Int("N") : -1;
}

TEST(BatchDatabaseTest, StoresTheFileIntoTheEmbeddedDatabase) {
  const std::string file = Message("103", parsertest::kMT103) + "\r\n" + Message("940", parsertest::kMT940) +
                           "\r\n" + FaultyMessage() + "\r\n";
  testenv::WriteFile("db.fin", file);
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:db.fin /DB:YES /LOG:db.log"), 0);
  const std::string log = testenv::ReadFile("db.log");
  // One write of three messages: the line comes once.
  const std::size_t line = log.find("3 SWIFT messages written to database.");
  EXPECT_NE(line, std::string::npos) << log;
  EXPECT_EQ(log.find("SWIFT messages written to database.", line + 10), std::string::npos) << log;

  sql::DBInterface database = Open();
  ASSERT_TRUE(database.IsConnected());
  sql::DBSpLink link(database.Connection());
  link.Call("SELECT IMPId, IMPStatus, IMPMsgCount, IMPErrCount, IMPOrgFile FROM tImport");
  ASSERT_TRUE(link.Next());
  const std::string id = link.Text("IMPId");
  EXPECT_EQ(link.Int("IMPStatus"), 5);
  EXPECT_EQ(link.Int("IMPMsgCount"), 3);
  EXPECT_EQ(link.Int("IMPErrCount"), 1);
  EXPECT_EQ(link.Text("IMPOrgFile"), file);
  EXPECT_FALSE(link.Next());
  EXPECT_EQ(db::ImportReader(database).LoadImport(id).messages.size(), 3u);
  // Value rows are on by default.
  EXPECT_GT(Scalar(database, "SELECT count(*) AS N FROM tValue"), 10);

  // Without the message file.
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:db.fin /DB:YES /SAVEFILE:NO /LOG:db2.log"), 0);
  EXPECT_EQ(Scalar(database, "SELECT count(*) AS N FROM tImport WHERE IMPOrgFile IS NULL"), 1);
}

TEST(BatchDatabaseTest, ValidatesAStoredMessageAndWritesTheResultBack) {
  // A first run creates the database.
  testenv::WriteFile("one.fin", Message("103", parsertest::kMT103) + "\r\n");
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:one.fin /DB:YES /LOG:v0.log"), 0);
  {
    sql::DBInterface database = Open();
    sql::DBSpLink link(database.Connection());
    // Line ends as LF only: the run makes them CR LF.
    std::string faulty = FaultyMessage();
    std::string lf;
    for (char c : faulty) {
      if (c != '\r') lf += c;
    }
    link.Call("INSERT INTO tValidation (ValidationId, MessageText, ValidationCode) VALUES (7, :p1, 0)", {lf});
    link.Call("INSERT INTO tValidation (ValidationId, MessageText, ValidationCode) VALUES (8, :p1, 0)",
              {Message("103", parsertest::kMT103)});
  }
  ASSERT_EQ(RunQuorvale("/AUTO:YES /DBVALIDATE:7 /LOG:v7.log"), 0);
  ASSERT_EQ(RunQuorvale("/AUTO:YES /DBVALIDATE:8 /LOG:v8.log"), 0);
  sql::DBInterface database = Open();
  sql::DBSpLink link(database.Connection());
  link.Call("SELECT ValidationId, ValidationCode, ValidationText FROM tValidation ORDER BY ValidationId");
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("ValidationCode"), 9);
  EXPECT_EQ(link.Text("ValidationText").rfind("Error in message number: 1, line number: 2\r\nSyntax error", 0), 0u)
      << link.Text("ValidationText");
  ASSERT_TRUE(link.Next());
  EXPECT_EQ(link.Int("ValidationCode"), 1);
  EXPECT_EQ(link.Text("ValidationText"), "Successful Validation");
}

TEST(BatchDatabaseTest, ARunKilledWhileStoringLeavesStatusThreeAndIntactRows) {
  std::string text;
  for (int i = 0; i < 40000; ++i) {
    std::vector<std::string> lines = parsertest::kMT103;
    lines[0] = ":20:KILL" + std::to_string(i);
    text += Message("103", lines) + "\r\n";
  }
  testenv::WriteFile("kill.fin", text);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string program = Quorvale();
    execl(program.c_str(), program.c_str(), "/AUTO:YES", "/FILE:kill.fin", "/DB:YES", "/LOG:kill.log",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Kill it once a chunk has been written.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool written = false;
  while (!written && std::chrono::steady_clock::now() < deadline) {
    written = testenv::ReadFile("kill.log").find("SWIFT messages written to database.") != std::string::npos;
    if (!written) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(written) << testenv::ReadFile("kill.log");
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it could be killed; make the file bigger";

  sql::DBInterface database = Open();
  ASSERT_TRUE(database.IsConnected());
  sql::DBSpLink link(database.Connection());
  link.Call("SELECT IMPId, IMPStatus, IMPMsgCount FROM tImport");
  ASSERT_TRUE(link.Next());
  const std::string id = link.Text("IMPId");
  EXPECT_EQ(link.Int("IMPStatus"), 3);
  const std::int64_t counted = link.Int("IMPMsgCount");
  db::ImportReader reader(database);
  const int rows = reader.CountMessages(id);
  EXPECT_GE(rows, 1000);
  EXPECT_LT(rows, 40000);
  // The counts were written with the chunk, in its transaction.
  EXPECT_EQ(counted, rows);
  const SwiftImport back = reader.LoadImport(id);
  ASSERT_EQ(back.messages.size(), static_cast<std::size_t>(rows));
  // The last stored message is the file's message number `rows`.
  EXPECT_NE(MessageXmlText(back.messages.back()).find("KILL" + std::to_string(rows - 1) + "\""), std::string::npos);
}

}  // namespace
