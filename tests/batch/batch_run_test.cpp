// The real program in batch mode, each run on the test's fresh profile, its
// results read back from the files it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"
#include "ui/model/SwiftViewCsv.h"

namespace {

int RunQuorvale(const std::string& arguments) {
  // No display: a start without a batch run cannot open its window.
  return testenv::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(QV_BIN_DIR) +
                             "/quorvale " + arguments + " >out.txt 2>&1");
}

// Time stamps become "<ts>: ", the build stamp of the start line "<build>",
// source lines of exceptions "N".
std::string Masked(const std::string& log) {
  static const std::regex stamp(R"((^|\n)\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d: )");
  static const std::regex build(R"(\(Build [^)]*\)\.)");
  static const std::regex location(R"(\((\w+), \d+\))");
  std::string text = std::regex_replace(log, stamp, "$1<ts>: ");
  text = std::regex_replace(text, build, "(Build <build>).");
  return std::regex_replace(text, location, "($1, N)");
}

const std::string kStart = "<ts>: Start Application Quorvale (Build <build>).\n";

// Valid MT103 and MT940, then an MT103 without its mandatory 23B.
std::string FaultyMessage() {
  std::vector<std::string> lines = parsertest::kMT103;
  lines.erase(lines.begin() + 1);
  return parsertest::Message("103", lines);
}
std::string MixedFile() {
  return parsertest::Message("103", parsertest::kMT103) + "\r\n" + parsertest::Message("940", parsertest::kMT940) +
         "\r\n" + FaultyMessage() + "\r\n";
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override { testenv::WriteFile("in.fin", MixedFile()); }
  static std::string Settings() { return testenv::ReadFile(platform::ConfigFolder() + "/settings.reg"); }
};

TEST_F(BatchRunTest, LowerCaseOptionsImportWithLogHoldXmlAndExport) {
  SettingsStore::Instance().SetString("XML", "AutomaticXmlConvert", "1");
  ASSERT_EQ(RunQuorvale("/auto:yes /file:in.fin /log:batch.log /errlog:err.txt /hold:hold.fin /export:out.csv"), 0);

  // The fresh profile now points at the rule files of the build tree, and
  // the automatic XML file lands in the data folder.
  const std::string settings = Settings();
  EXPECT_NE(settings.find("\"PathToRuleFiles\"=\"" + std::string(QV_SHARE_DIR)), std::string::npos) << settings;
  const std::string xmlPath = platform::DataFolder() + "/xml/in.xml";
  EXPECT_NE(settings.find("\"XmlExportPath\"=\"" + platform::DataFolder() + "/xml\""), std::string::npos);

  // The rejection of the third message (its 23B is missing).
  const std::vector<std::string> notices = {
      "Syntax error near or in this line :32A:241025USD3552,94",
      ">> Expected one of this Tag's (and Formats):\r\n 13C - Time Indication, Format /8c/4!n1!x4!n\r\n 23B - Bank "
      "Operation Code, Format 4!c\r\n",
      "(Line 2, Message 3). [FSM: Id=280, Status=1]"};
  const std::string hold = "Write 1 rejected messages to hold file hold.fin.";
  const std::string converted = "Converted in.fin to XML file " + xmlPath;

  std::string log = kStart + "<ts>: Log for in.fin\n<ts>: " + hold + "\n";
  std::string errors;
  for (const std::string& line : notices) {
    log += "<ts>: " + line + "\n";
    errors += line + "\n";
  }
  for (const std::string& line : {hold, converted}) {
    log += "<ts>: " + line + "\n";
    errors += line + "\n";
  }
  log += "<ts>: in.fin processed.\n<ts>: 3 messages imported, \t1 messages rejected.\n";
  EXPECT_EQ(Masked(testenv::ReadFile("batch.log")), log);
  EXPECT_EQ(testenv::ReadFile("err.txt"), errors);
  EXPECT_EQ(testenv::ReadFile("hold.fin"), FaultyMessage());

  const std::string xml = testenv::ReadFile(xmlPath);
  const std::string frame = "?>\n<XMLSwiftExport>\n<SwiftMessage Type=\"MT103\"";
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=", 0), 0u) << xml.substr(0, 200);
  EXPECT_NE(xml.find(frame), std::string::npos) << xml.substr(0, 200);
  EXPECT_NE(xml.find("Num=\"3\" >\n"), std::string::npos);
  EXPECT_EQ(xml.substr(xml.size() - 18), "</XMLSwiftExport>\n");

  // The export is the Swift View's grid of the import, in compact mode.
  EXPECT_EQ(testenv::ReadFile("out.csv"),
      "Num;Description;Tag;Qualifier;Value\n"
      "1;MT103  (Single Customer Credit Transfer);;;\n"
      ";Sender s Reference;20;;REF0000000000000\n"
      ";Bank Operation Code;23B;;CRED\n"
      ";Value Date/Currency/Interbank Settled Amount;32A;;25.10.24 | USD | 3'552.94\n"
      ";Currency/Instructed Amount;33B;;USD | 3'552.94\n"
      ";Ordering Customer;50K;;\n"
      ";Account;;;/DE64370400440532013000\n"
      ";Name and Address;;;ACME TRADING LTD\n"
      ";Name and Address;;;BAHNHOFSTRASSE 45\n"
      ";Ordering Institution;52A;;CITIUS33\n"
      ";Beneficiary Customer;59;;\n"
      ";Account;;;/BE91510007547061\n"
      ";Name and Address;;;ACME TRADING LTD\n"
      ";Name and Address;;;RUE DE LA LOI 200\n"
      ";Remittance Information;70;;INVOICE 64994\n"
      ";Details of Charges;71A;;SHA\n"
      "2;MT940  (Customer Statement Message);;;\n"
      ";Transaction Reference Number;20;;STMT000000000001\n"
      ";Account;25;;15958622\n"
      ";Statement Number/Sequence Number;28C;;340 | 1\n"
      ";Opening Balance;60F;;C | 05.04.24 | USD | 9'010'144.90\n"
      ";Statement Line;;;61\n"
      ";Statement Line;61;;05.04.24 | 0405 | C | 385'196.11 | NTRF | REF000000 | B000000001\n"
      ";Information to Account Owner;86;;/ORDP/JOHN DOE/REMI/INVOICE 79353\n"
      ";Statement Line;;;61\n"
      ";Statement Line;61;;05.04.24 | 0405 | D | 860'132.65 | NTRF | REF000001 | B000000001\n"
      ";Closing Balance (Booked Funds);62F;;C | 05.04.24 | USD | 8'535'208.36\n"
      ";Closing Available Balance (Available Funds);64;;C | 05.04.24 | USD | 8'535'208.36\n"
      "3;MT103  (Single Customer Credit Transfer);;;\n"
      ";Sender s Reference;20;;REF0000000000000\n");

  // The fixed log file is appended to by the next run.
  SettingsStore::Instance().SetString("XML", "AutomaticXmlConvert", "0");
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:in.fin /LOG:batch.log /FILTER:940"), 0);
  const std::string again = Masked(testenv::ReadFile("batch.log"));
  EXPECT_EQ(again.substr(0, log.size()), log);
  EXPECT_EQ(again.substr(log.size()),
            kStart + "<ts>: Log for in.fin\n<ts>: in.fin processed.\n<ts>: 1 messages imported, \t0 messages rejected.\n");
}

TEST_F(BatchRunTest, QuotedPathWithBlanks) {
  testenv::WriteFile("my messages.fin", parsertest::Message("940", parsertest::kMT940));
  // The shell hands the option over as one argument, or the value in quotes.
  for (const std::string& option : {std::string("\"/FILE:my messages.fin\""), std::string("'/FILE:\"my messages.fin\"'")}) {
    ASSERT_EQ(RunQuorvale("/AUTO:TRUE " + option + " /LOG:b.log"), 0);
    EXPECT_EQ(Masked(testenv::ReadFile("b.log")), kStart + "<ts>: Log for my messages.fin\n<ts>: my messages.fin processed.\n"
                                                           "<ts>: 1 messages imported, \t0 messages rejected.\n")
        << option;
    std::remove("b.log");
  }
}

TEST_F(BatchRunTest, OnlyYesOrTrueStartABatchRunAndTheFirstFileOptionCounts) {
  struct Case {
    std::string arguments;
    bool imports;
  };
  const std::vector<Case> cases = {
      {"/AUTO:Y /FILE:in.fin", false},
      {"/AUTO:NO /FILE:in.fin", false},
      {"/Auto:True /FILE:in.fin /file:other.fin", true},
  };
  for (const Case& c : cases) {
    const int code = RunQuorvale(c.arguments + " /LOG:b.log");
    if (c.imports) {
      ASSERT_EQ(code, 0) << c.arguments;
    } else {
      // Not a batch run: the program wants a window, and there is no display
      // here (or the build has no window); either way it says what to do.
      EXPECT_NE(testenv::ReadFile("out.txt").find("start a batch run with /AUTO:YES /FILE:<file>"), std::string::npos)
          << c.arguments;
    }
    const std::string log = Masked(testenv::ReadFile("b.log"));
    EXPECT_EQ(log.find("Log for other.fin"), std::string::npos) << log;
    EXPECT_EQ(log.find("<ts>: Log for in.fin\n") != std::string::npos, c.imports) << c.arguments << "\n" << log;
    std::remove("b.log");
  }
}

TEST_F(BatchRunTest, BadInputIsLoggedAndTheRunEndsNormally) {
  testenv::WriteFile("plain.fin", "no message here\r\n");
  testenv::WriteFile("invalid.fin", "{4:\r\n:20:X\r\n-}\r\n");  // a text block before any header
  testenv::WriteFile("empty.fin", "\r\n");
  struct Case {
    std::string file;
    std::string errors;  // the error log, masked
    std::string last;    // the last lines of the application log, masked
    std::string hold;    // "" when there is none
  };
  const std::string fatal = "<ts>: Fatal error loading SWIFT file.\n";
  const std::string noValid = "Found no valid SWIFT message.\nFile does not look like a SWIFT file.\n";
  const std::string piece =
      "Message 1 at byte 0 is not a complete SWIFT message (block without basic header) and was not parsed: "
      "{4:  :20:X  -}\n";
  const std::vector<Case> cases = {
      {"missing.fin", "Can't open SWIFT file missing.fin(BlockParser, N)\nFatal error loading SWIFT file.\n",
       "<ts>: Log for missing.fin\n<ts>: Exception: Can't open SWIFT file missing.fin (BlockParser, N)\n"
       "<ts>: Can't open SWIFT file missing.fin(BlockParser, N)\n<ts>: missing.fin processed.\n" +
           fatal,
       ""},
      // The piece is reported, counted and held; the file holds no message.
      {"invalid.fin", noValid + piece + "Write 1 rejected messages to hold file hold.fin.\nFatal error loading SWIFT file.\n",
       "<ts>: Log for invalid.fin\n<ts>: " + noValid + "<ts>: Write 1 rejected messages to hold file hold.fin.\n<ts>: " +
           piece + "<ts>: Write 1 rejected messages to hold file hold.fin.\n<ts>: invalid.fin processed.\n" + fatal,
       "{4:\r\n:20:X\r\n-}"},
      // Text that is not a message file at all.
      {"plain.fin", noValid + "Fatal error loading SWIFT file.\n",
       "<ts>: Log for plain.fin\n<ts>: " + noValid + "<ts>: plain.fin processed.\n" + fatal, ""},
      // An empty file is no failure.
      {"empty.fin", "", "<ts>: Log for empty.fin\n<ts>: empty.fin processed.\n<ts>: 0 messages imported, \t0 messages rejected.\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::remove("hold.fin");
    std::remove("out.csv");
    testenv::WriteFile("earlier.csv", "earlier export\n");
    ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:" + c.file + " /LOG:b.log /ERRLOG:err.txt /HOLD:hold.fin /EXPORT:earlier.csv"), 0);
    EXPECT_EQ(Masked(testenv::ReadFile("err.txt")), c.errors);
    const std::string log = Masked(testenv::ReadFile("b.log"));
    ASSERT_GE(log.size(), c.last.size()) << log;
    EXPECT_EQ(log.substr(log.size() - c.last.size()), c.last) << log;
    EXPECT_EQ(testenv::ReadFile("hold.fin"), c.hold);
    // No export after a failed import: the earlier file stays as it was.
    if (c.file != "empty.fin") {
      EXPECT_EQ(testenv::ReadFile("earlier.csv"), "earlier export\n");
    } else {
      EXPECT_EQ(testenv::ReadFile("earlier.csv"), "Num;Description;Tag;Qualifier;Value\n");
    }
    std::remove("b.log");
  }
}

TEST_F(BatchRunTest, OutputsThatCannotBeWrittenAreNamedInBothLogs) {
  // Folders that do not exist.
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:in.fin /LOG:b.log /ERRLOG:err.txt /HOLD:nodir/hold.fin /EXPORT:nodir/out.csv"), 0);
  std::string errors = Masked(testenv::ReadFile("err.txt"));
  EXPECT_NE(errors.find("Can't open hold file nodir/hold.fin\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Can't open file export file nodir/out.csv\n"), std::string::npos) << errors;
  std::string log = Masked(testenv::ReadFile("b.log"));
  EXPECT_NE(log.find("<ts>: Can't open file export file nodir/out.csv\n"), std::string::npos) << log;
  EXPECT_NE(log.find("<ts>: 3 messages imported, \t1 messages rejected.\n"), std::string::npos) << log;

  // Files that outgrow the file size limit fail while writing: the hold file
  // and the export are named, the import itself completes; the logs stay
  // below the limit.
  // Faulty messages of about 1 KB whose error comes early, so the logs stay short.
  std::vector<std::string> lines = parsertest::kMT103;
  lines.erase(lines.begin() + 1);
  const auto remittance = std::find(lines.begin(), lines.end(), ":70:INVOICE 64994") + 1;
  lines.insert(remittance, 20, std::string(35, 'A'));
  const std::string bigFaulty = parsertest::Message("103", lines);
  std::string many;
  for (int i = 0; i < 20; ++i) many += parsertest::Message("940", parsertest::kMT940) + "\r\n" + bigFaulty;
  testenv::WriteFile("many.fin", many);
  const std::string limited = "trap '' XFSZ; ulimit -f 16; " + std::string(QV_BIN_DIR) +
                              "/quorvale /AUTO:YES /FILE:many.fin /LOG:b2.log /ERRLOG:err2.txt /HOLD:big.hold "
                              "/EXPORT:big.csv";
  ASSERT_EQ(testenv::RunCommand("sh -c \"" + limited + "\" >out.txt 2>&1"), 0);
  errors = testenv::ReadFile("err2.txt");
  EXPECT_NE(errors.find("Can't write hold file big.hold: File too large\n"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Can't write export file big.csv: File too large\n"), std::string::npos) << errors;
  const std::string log2 = testenv::ReadFile("b2.log");
  EXPECT_NE(log2.find(": Can't write export file big.csv: File too large"), std::string::npos);
  EXPECT_NE(log2.find(": 40 messages imported, \t20 messages rejected.\n"), std::string::npos) << log2;
  EXPECT_FALSE(platform::FileExists("big.csv"));
}

TEST_F(BatchRunTest, HoldFileOnlyWithTheOptionAndFilterFromTheOption) {
  // In batch runs CopyToHoldFile and the load filter settings give way to the options.
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("PARSER", "CopyToHoldFile", "1");
  s.SetString("PARSER", "UseLoadFilter", "1");
  s.SetString("PARSER", "FilterMsgType", "940");
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:in.fin /LOG:b.log"), 0);
  EXPECT_NE(Masked(testenv::ReadFile("b.log")).find("<ts>: 1 messages imported, \t0 messages rejected.\n"),
            std::string::npos);
  EXPECT_FALSE(platform::FileExists(platform::DataFolder() + "/hold/in.fin_hold"));

  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:in.fin /LOG:b2.log /FILTER:103 /HOLD:h.fin"), 0);
  EXPECT_NE(Masked(testenv::ReadFile("b2.log")).find("<ts>: 2 messages imported, \t1 messages rejected.\n"),
            std::string::npos);
  EXPECT_EQ(testenv::ReadFile("h.fin"), FaultyMessage());
}

TEST_F(BatchRunTest, ErrorLogInAMissingFolderFallsBackToLastErrorLog) {
  ASSERT_EQ(RunQuorvale("/AUTO:YES /FILE:missing.fin /LOG:b.log /ERRLOG:nodir/err.txt"), 0);
  EXPECT_NE(testenv::ReadFile("LastErrorLog.txt").find("Fatal error loading SWIFT file.\n"), std::string::npos);
}

}  // namespace
