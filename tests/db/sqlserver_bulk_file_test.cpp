// The SQL Server bulk file: rows as text and as file bytes, the refusal of
// values holding a terminator byte, the file path and the statement texts.
#include "db/SqlServerBulkFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/SException.h"
#include "common/TestEnv.h"
#include "model/SwiftParsedMessage.h"

namespace {

namespace bulk = db::sqlserverbulk;

// Every column gets a value. Block 4 and the error text contain CR LF, the XML ends lines with LF,
// and the loadError of 1 and number 3 appear in the row and in error messages.
SwiftParsedMessage Message() {
  SwiftParsedMessage m;
  m.messageType = "MT103";
  m.description = "Single Customer Credit Transfer";
  m.SetBlockTexts("{1:F01BANKBEBBAXXX2222123456}", "{2:I103BANKDEFFXXXXN}", "{3:{108:REF}}",
                  "{4:\r\n:20:O'NEIL\r\n-}", "{5:{CHK:123456789ABC}}");
  m.messageId = ObjectId("1700000000123456");
  m.importId = ObjectId("1700000000999");
  m.loadError = 1;
  m.errorText = "Error: bad\r\nline";
  m.matchKey = "KEY1";
  m.xmlText = "<msg type=\"MT103\" >\n</msg>\n";
  m.number = 3;
  return m;
}

TEST(SqlServerBulkFile, RowHoldsTheFifteenColumnsWithTheTerminatorBytes) {
  std::string out;
  // The extras give the MSGRefKey column and the final time-stamp column.
  bulk::AppendBulkRow(Message(), {"REF'1", "2024-03-05 10:11:12"}, out);
  // Fifteen fields, each ended by the field terminator except the last, which is ended by the row
  // terminator. In the error text CR LF becomes two blanks, while the block texts and the XML keep
  // their line breaks.
  const std::string expected =
      "1700000000123456\xAC"
      "1700000000999\xAC"
      "MT103\xAC"
      "Single Customer Credit Transfer\xAC"
      "{1:F01BANKBEBBAXXX2222123456}\xAC"
      "{2:I103BANKDEFFXXXXN}\xAC"
      "{3:{108:REF}}\xAC"
      "{4:\r\n:20:O'NEIL\r\n-}\xAC"
      "{5:{CHK:123456789ABC}}\xAC"
      "1\xAC"
      "Error: bad  line\xAC"
      "KEY1\xAC"
      "REF'1\xAC"
      "<msg type=\"MT103\" >\n</msg>\n\xAC"
      "2024-03-05 10:11:12\xA6";
  EXPECT_EQ(out, expected);
}

TEST(SqlServerBulkFile, ErrorTextIsCutTo255WithLineBreaksAsBlanks) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "0123456\r\n";  // 300 characters
  const std::string cut = bulk::BulkErrorText(text);
  ASSERT_EQ(cut.size(), 255u);
  // Each line break of the input shows as two blanks in the cut text, and no CR or LF remains
  // anywhere.
  EXPECT_EQ(cut.substr(0, 18), "0123456  0123456  ");
  EXPECT_EQ(cut.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(bulk::BulkErrorText(""), "");
}

TEST(SqlServerBulkFile, ValuesHoldingATerminatorByteAreRefused) {
  struct Case {
    const char* column;
    void (*spoil)(SwiftParsedMessage&);
    bulk::RowExtras extras;
    const char* byte;
  };
  const Case cases[] = {
      {"MSGTextBlock", [](SwiftParsedMessage& m) { m.SetBlockText(SwiftParsedMessage::kTextBlock, "{4:\xAC-}"); },
       {"", "t"}, "0xAC"},
      {"MSGErrorText", [](SwiftParsedMessage& m) { m.errorText = "x\xA6y"; }, {"", "t"}, "0xA6"},
      {"MSGRefKey", [](SwiftParsedMessage&) {}, {"R\xAC", "t"}, "0xAC"},
      {"MSGXmlText", [](SwiftParsedMessage& m) { m.xmlText = "<a v=\"\xA6\"/>"; }, {"", "t"}, "0xA6"},
  };
  // Each case puts a terminator byte into one column, either through the message or through the
  // extras. FitsBulkRow names the column and the byte. AppendBulkRow throws with the message
  // number and type, and leaves out exactly as it was.
  for (const Case& c : cases) {
    SwiftParsedMessage m = Message();
    c.spoil(m);
    std::string why;
    EXPECT_FALSE(bulk::FitsBulkRow(m, c.extras, &why));
    EXPECT_EQ(why, std::string(c.column) + " holds the byte " + c.byte + " that ends the fields and rows of a bulk file");
    std::string out = "kept";
    try {
      bulk::AppendBulkRow(m, c.extras, out);
      ADD_FAILURE() << c.column << " accepted";
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), "Message 3 (MT103) cannot be bulk loaded: " + why + ".");
    }
    EXPECT_EQ(out, "kept");
  }
  // The message as built fits; the reason pointer may be left out.
  EXPECT_TRUE(bulk::FitsBulkRow(Message(), {"", "t"}));
}

TEST(SqlServerBulkFile, FileHoldsTheRowsByteForByte) {
  const std::string path = testenv::MakeFolder("bulk") + "/t1_MSG";
  SwiftParsedMessage second = Message();
  second.messageId = ObjectId("2");
  second.errorText = "";
  second.loadError = 0;
  SwiftParsedMessage refused = Message();
  refused.matchKey = "\xA6";
  {
    bulk::BulkFileWriter writer(path);
    writer.Append(Message(), {"", "2024-03-05 10:11:12"});
    // The refused row throws and writes nothing, so Rows counts only the two rows that were
    // appended.
    EXPECT_THROW(writer.Append(refused, {"", "2024-03-05 10:11:12"}), SException);
    writer.Append(second, {"", "2024-03-05 10:11:13"});
    EXPECT_EQ(writer.Rows(), 2u);
    writer.Close();
  }
  std::string expected;
  bulk::AppendBulkRow(Message(), {"", "2024-03-05 10:11:12"}, expected);
  bulk::AppendBulkRow(second, {"", "2024-03-05 10:11:13"}, expected);
  const std::string bytes = testenv::ReadFile(path);
  EXPECT_EQ(bytes, expected);
  // No line ends but those inside values; two rows, each ended by 0xA6.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\xA6'), 2);
  // Each row has fourteen field terminators, so two rows give 28.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\xAC'), 28);
  EXPECT_EQ(bytes.back(), '\xA6');

  // The writer's constructor throws when the folder does not exist.
  EXPECT_THROW(bulk::BulkFileWriter(testenv::MakeFolder("bulk") + "/missing/folder/x"), SException);
}

TEST(SqlServerBulkFile, PathsAndStatements) {
  // The name is joined to the folder with a backslash when the folder starts with a backslash or
  // ends in ':', and with a slash otherwise. A leading separator on the name is dropped, and
  // "_MSG" is appended.
  EXPECT_EQ(bulk::BulkFilePath("\\\\server\\bulk", "s1a4."), "\\\\server\\bulk\\s1a4._MSG");
  EXPECT_EQ(bulk::BulkFilePath("\\\\server\\bulk", "\\s1a4."), "\\\\server\\bulk\\s1a4._MSG");
  EXPECT_EQ(bulk::BulkFilePath("/mnt/bulk", "s1a4."), "/mnt/bulk/s1a4._MSG");
  EXPECT_EQ(bulk::BulkFilePath("/mnt/bulk", "/s1a4."), "/mnt/bulk/s1a4._MSG");
  EXPECT_EQ(bulk::BulkFilePath("D:", "s1"), "D:\\s1_MSG");

  // Passing true adds CHECK_CONSTRAINTS and KEEPIDENTITY and puts a blank before the closing
  // parenthesis. A quote in the path is doubled inside the SQL literal.
  EXPECT_EQ(bulk::BulkInsertStatement("\\\\db\\bulk\\s1_MSG", true),
            "BULK INSERT tMessage FROM  '\\\\db\\bulk\\s1_MSG' WITH (CHECK_CONSTRAINTS, KEEPIDENTITY, DATAFILETYPE = "
            "'char', ROWS_PER_BATCH = 200, FIELDTERMINATOR = '\xAC', ROWTERMINATOR = '\xA6' )");
  EXPECT_EQ(bulk::BulkInsertStatement("\\\\db\\bulk\\s1_MSG", false),
            "BULK INSERT tMessage FROM  '\\\\db\\bulk\\s1_MSG' WITH (DATAFILETYPE = 'char', ROWS_PER_BATCH = 200, "
            "FIELDTERMINATOR = '\xAC', ROWTERMINATOR = '\xA6')");
  EXPECT_EQ(bulk::BulkInsertStatement("C:\\o'brien\\s1_MSG", false).substr(0, 47),
            "BULK INSERT tMessage FROM  'C:\\o''brien\\s1_MSG'");
  // Nineteen characters, the same length as the stamps passed as extras above.
  EXPECT_EQ(bulk::TimeStampText(0).size(), 19u);
}

}  // namespace
