// The import as a stream: nothing a file holds may vanish or fuse with its
// neighbour, and a sink that fails is named while the others go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "import/HoldFileSink.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "ui/model/SwiftViewCsv.h"
#include "xml/XmlImportSink.h"

namespace {

using parsertest::Message;

const std::string kBlock1 = "{1:F01BANKBEBBAXXX0000000000}";
const std::string kBlock2 = "{2:I103BANKDEFFXXXXN}";

std::string Good() { return Message("103", parsertest::kMT103); }
std::string TextBlock103() { return parsertest::TextBlock(parsertest::kMT103); }

class ImportPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    s.SetString("PARSER", "CopyToHoldFile", "1");
    s.SetString("DATABASE", "HoldFilePath", testenv::MakeFolder("hold"));
  }
  static std::string HoldOf(const std::string& name) {
    return testenv::ReadFile(SettingsStore::Instance().GetString("DATABASE", "HoldFilePath") + "/" + name + "_hold");
  }
};

struct LossCase {
  std::string name;
  std::string file;
  int messages;                        // message numbers counted
  int rejected;
  std::vector<std::string> logLines;   // of the parse, in order
  std::string hold;                    // the hold file, byte for byte
  int parsed;                          // messages in the import
};

TEST_F(ImportPipelineTest, NothingVanishesAndNothingFuses) {
  const std::string cutAfterBlock1 = kBlock1;
  const std::string outOfOrder = kBlock1 + TextBlock103() + kBlock2;
  // A piece ends before the next "{1:", without the line breaks before it.
  const std::string unclosedText = kBlock1 + kBlock2 + "{4:\r\n:20:CUT\r\n:23B:CRED";
  const std::string nestedBraces = kBlock1 + kBlock2 + "{4:\r\n:20:X{{Y\r\n-}";
  const std::string strayBrace = kBlock1 + kBlock2 + "{4:\r\n:20:X}\r\n:23B:CRED\r\n-}";
  const std::vector<LossCase> cases = {
      {"cut-after-block-1", cutAfterBlock1 + "\r\n" + Good(), 2, 1,
       {"Message 1 at byte 0 is not a complete SWIFT message (text block missing) and was not parsed: "
        "{1:F01BANKBEBBAXXX0000000000}"},
       cutAfterBlock1, 1},
      {"blocks-1-4-2", outOfOrder + "\r\n" + Good(), 2, 1,
       {"Message 1 at byte 0 is not a complete SWIFT message (blocks out of order) and was not parsed: "
        "{1:F01BANKBEBBAXXX0000000000}{4:  :20:RE"},
       outOfOrder, 1},
      {"unclosed-text-block", Good() + unclosedText + "\r\n" + Good(), 3, 1,
       {"Message 2 at byte " + std::to_string(Good().size()) +
        " is not a complete SWIFT message (text block not closed) and was not parsed: "
        "{1:F01BANKBEBBAXXX0000000000}{2:I103BANK"},
       unclosedText, 2},
      {"nested-braces", nestedBraces + Good(), 2, 1,
       {"Message 1 at byte 0 is not a complete SWIFT message (nested braces) and was not parsed: "
        "{1:F01BANKBEBBAXXX0000000000}{2:I103BANK"},
       nestedBraces, 1},
      {"stray-closing-brace", strayBrace + Good(), 2, 1,
       {"Message 1 at byte 0 is not a complete SWIFT message (stray closing brace) and was not parsed: "
        "{1:F01BANKBEBBAXXX0000000000}{2:I103BANK"},
       strayBrace, 1},
      // "-}{" and a line break: the stray brace opens no block; the next
      // message is read as a message of its own.
      {"brace-after-text-block", kBlock1 + kBlock2 + TextBlock103() + "{\r\n" + Good(), 2, 0, {}, "", 2},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testenv::MakeFolder(c.name) + "/" + c.name + ".fin";
    testenv::WriteFile(path, c.file);
    SwiftParser parser;
    SwiftImport import;
    EXPECT_EQ(parser.ParseFile(import, path), 0);
    EXPECT_EQ(import.messageCount, c.messages);
    EXPECT_EQ(import.errorCount, c.rejected);
    EXPECT_EQ(static_cast<int>(import.messages.size()), c.parsed);
    std::vector<std::string> lines = import.logLines;
    if (!lines.empty() && lines.back().rfind("Write ", 0) == 0) lines.pop_back();
    EXPECT_EQ(lines, c.logLines);
    EXPECT_EQ(HoldOf(c.name + ".fin"), c.hold);
  }
}

TEST_F(ImportPipelineTest, OneBrokenMessageAmongAThousandCostsOnlyItself) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += i == 500 ? kBlock1 + kBlock2 + "{4:\r\n:20:X{{\r\n-}" : Good();
  testenv::WriteFile("thousand.fin", file);
  SwiftParser parser;
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, "thousand.fin"), 0);
  EXPECT_EQ(import.messageCount, 1000);
  EXPECT_EQ(import.errorCount, 1);
  EXPECT_EQ(import.messages.size(), 999u);
  EXPECT_EQ(import.messages[500].number, 502);
}

TEST_F(ImportPipelineTest, MessagesWhoseTypeCannotBeValidatedAreRejectedWithTheReason) {
  const std::string text = TextBlock103();
  struct Case {
    std::string name;
    std::string message;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"no-block-2", kBlock1 + text,
       "Application header block missing: the message type is unknown, so the message cannot be validated."},
      {"block-2-not-i-or-o", kBlock1 + "{2:X103BANKDEFFXXXXN}" + text,
       "Application header block does not start with I or O: the message type is unknown, so the message cannot "
       "be validated."},
      {"type-not-digits", kBlock1 + "{2:I1O3BANKDEFFXXXXN}" + text,
       "Message type '1O3' is not three digits, so the message cannot be validated."},
      {"cancelled-type-not-digits", Message("192", {":20:REF", ":21:REL", ":11S:FOO", "201230", ":79:X"}),
       "Field 11S names no valid message type ('FOO'), so the message cannot be validated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testenv::MakeFolder(c.name) + "/" + c.name + ".fin";
    testenv::WriteFile(path, c.message + Good());
    SwiftParser parser;
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, path), 0);
    ASSERT_EQ(import.messages.size(), 2u);
    EXPECT_EQ(import.messages[0].loadError, 1);
    EXPECT_EQ(import.messages[0].errorText, c.error);
    EXPECT_EQ(import.messages[1].loadError, 0);
    EXPECT_EQ(import.errorCount, 1);
    EXPECT_EQ(HoldOf(c.name + ".fin"), c.message);
  }
}

// A hold file that opens but fails at its Nth write.
class FailingHold : public HoldFileSink {
 public:
  FailingHold(std::string path, int failAt) : HoldFileSink("hold", std::move(path)), failAt_(failAt) {}

 protected:
  bool WriteFile(std::string_view bytes, std::string* error) override {
    if (++writes_ >= failAt_) {
      *error = "No space left on device";
      return false;
    }
    return HoldFileSink::WriteFile(bytes, error);
  }

 private:
  int failAt_;
  int writes_ = 0;
};

TEST_F(ImportPipelineTest, AHoldFileThatFailsToWriteIsNamedAndTheImportGoesOn) {
  SettingsStore::Instance().SetString("PARSER", "CopyToHoldFile", "0");
  // Enough rejected messages to fill more than one write.
  std::string file;
  std::vector<std::string> lines = {":20:NO23B"};
  for (int i = 0; i < 30; ++i) lines.push_back(":70:" + std::string(35, 'A' + i % 26));
  const std::string bad = Message("103", lines);
  while (file.size() < (std::size_t{3} << 20)) file += bad + Good();
  testenv::WriteFile("full.fin", file);
  parsertest::Boxes boxes;
  SwiftParser parser;
  FailingHold hold("full.hold", 2);
  xmlexport::AutomaticXmlSink xml({true, testenv::MakeFolder("xml"), "xml"});
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, "full.fin", ImportRun{{&hold, &xml}, false}), 0);
  const int pairs = static_cast<int>(file.size() / (bad.size() + Good().size()));
  EXPECT_EQ(import.messageCount, 2 * pairs);
  EXPECT_EQ(import.errorCount, pairs);
  ASSERT_GE(import.logLines.size(), 2u);
  EXPECT_EQ(import.logLines[import.logLines.size() - 2],
            "Write " + std::to_string(pairs) + " rejected messages to hold file full.hold.");
  EXPECT_EQ(import.logLines.back().rfind("Converted full.fin to XML file ", 0), 0u);
  ASSERT_FALSE(boxes.Texts().empty());
  EXPECT_EQ(boxes.Texts().back(), "Can't write hold file full.hold: No space left on device");
  // What went out before the failure is whole messages.
  const std::string written = testenv::ReadFile("full.hold");
  EXPECT_FALSE(written.empty());
  EXPECT_EQ(written.size() % bad.size(), 0u);
}

TEST_F(ImportPipelineTest, ExportIsWrittenOnlyAfterACompleteImport) {
  testenv::WriteFile("export.csv", "earlier export\n");
  testenv::WriteFile("stops.fin", Good() + Message("377", {":20:X"}));
  SwiftParser parser;
  SwiftViewCsvExportSink csv("export.csv", SwiftViewSettings::FromStore());
  SwiftImport import;
  EXPECT_EQ(parser.ParseFile(import, "stops.fin", ImportRun{{&csv}, false}), -1);
  EXPECT_EQ(csv.Report().status, SwiftViewCsvStatus::kNotWritten);
  EXPECT_EQ(testenv::ReadFile("export.csv"), "earlier export\n");
}

}  // namespace
