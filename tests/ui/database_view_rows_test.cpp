// Cell texts of the Database View's lists and the Linked Messages window that
// need no database: addresses cut from the header blocks, the text block on
// one line, and the two grids' columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "ui/model/DatabaseViewModel.h"
#include "ui/model/DatabaseViewRows.h"
#include "ui/model/LinkedMessagesModel.h"

namespace {

TEST(DatabaseViewRows, SenderAndReceiverAreCutFromTheHeaders) {
  struct Case {
    const char* header;
    bool basic;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"{1:F01BANKBEBBAXXX0000000000}", true, "BANKBEBBAXXX"},
      {"{1:F01BANK}", true, "BANK}"},
      {"{1:F0", true, ""},
      {"{2:I103BANKDEFFXXXXN}", false, "BANKDEFFXXXX"},
      {"{2:O1031200970103BANKBEBBAXXX22221234569701031201N}", false, "BANKBEBBAXXX"},
      // Anything but I at position 3 counts as output.
      {"{2:i103BANKDEFFXXXXN2222}", false, "XXN2222}"},
      {"{2:I10", false, ""},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(c.basic ? dbviewrows::SenderOf(c.header) : dbviewrows::ReceiverOf(c.header), c.expected);
  }
}

TEST(DatabaseViewRows, TheTextBlockCellIsOneLineOfAtMost150Characters) {
  struct Case {
    const char* name;
    std::string textBlock;
    int loadError;
    std::string errorText;
    std::string expected;
  };
  const std::string long200(200, 'x');
  const std::vector<Case> cases = {
      {"short", "{4:\r\n:20:A\r\n-}", 0, "", "{4: :20:A -}..."},
      {"lone line ends", "a\rb\nc", 0, "", "a b c..."},
      {"cut", long200, 0, "", std::string(150, 'x') + "..."},
      {"rejected: the error text", "{4:\r\n-}", 1, "Field 23B\r\nmissing", "Field 23B missing..."},
      {"warning only: the error text", "{4:\r\n-}", 2, "late", "late..."},
      {"empty", "", 0, "", "..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwiftParsedMessage message;
    message.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I103BANKDEFFXXXXN}", "", c.textBlock, "");
    message.loadError = c.loadError;
    message.errorText = c.errorText;
    EXPECT_EQ(dbviewrows::TextBlockCell(message), c.expected);
    EXPECT_EQ(dbviewrows::MessageCellText(message, 7),
              std::to_string(29 + 21 + c.textBlock.size()) + " bytes");
  }
  EXPECT_FALSE(dbviewrows::CellBackground(0).has_value());
  EXPECT_EQ(dbviewrows::CellBackground(3).value_or(0), 0xE0FFFFu);
}

TEST(DatabaseViewRows, TheLinkedMessagesGridsHaveTheirColumns) {
  const LinkedMessagesGrid xa5(LinkedMessagesGrid::Kind::kXa5);
  const LinkedMessagesGrid xa6(LinkedMessagesGrid::Kind::kXa6);
  std::vector<std::string> titles5, titles6;
  std::vector<int> widths5, widths6;
  for (int c = 0; c < LinkedMessagesGrid::kColumnCount; ++c) {
    titles5.push_back(xa5.ColumnTitle(c));
    titles6.push_back(xa6.ColumnTitle(c));
    widths5.push_back(xa5.ColumnWidth(c));
    widths6.push_back(xa6.ColumnWidth(c));
  }
  EXPECT_EQ(titles5, (std::vector<std::string>{"Row", "Asset", "Date", "Seq.", "Total", "Direction", "Cash Flow Type",
                                               "Payment Type", "Planned Date", "Effective Date"}));
  EXPECT_EQ(titles6, (std::vector<std::string>{"Row", "Asset", "Date", "Seq.", "Total", "Underlying",
                                               "Basket C. Notation", "Quant. Comp.", "Type", "Cash Flow Id"}));
  EXPECT_EQ(widths5, (std::vector<int>{40, 80, 70, 40, 40, 60, 100, 80, 80, 80}));
  EXPECT_EQ(widths6, (std::vector<int>{40, 80, 70, 40, 40, 80, 100, 80, 50, 80}));
  EXPECT_EQ(xa5.ColumnQualifier(9), "H008");
  EXPECT_EQ(xa6.ColumnQualifier(9), "I009");
  EXPECT_EQ(xa5.EmptyText(), "No linked XA5 messages in database.");
  EXPECT_EQ(xa6.EmptyText(), "No linked XA6 messages in database.");
  EXPECT_EQ(xa5.CellText(0, 1), "");
  EXPECT_EQ(LinkedMessagesGrid::kBackground, 0xE0FFFFu);
}

TEST(DatabaseViewRows, TheProgressBarStandsAcrossTheMiddleOfThePage) {
  const ProgressBarRect bar = DatabaseViewModel::ProgressBarOn(800, 600);
  EXPECT_EQ((std::vector<int>{bar.x, bar.y, bar.width, bar.height}), (std::vector<int>{20, 300, 760, 15}));
}

}  // namespace
