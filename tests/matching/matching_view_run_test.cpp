// "Match Imports" of the Matching View model over imports stored in SQLite:
// status texts while it runs, the counters and the Log View text after it,
// the range's "to" value stored, the reference message of a row, balloons,
// and the CSV of the grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "matching/StoredSets.h"
#include "parser/ShippedMessages.h"
#include "ui/model/MatchingViewModel.h"

namespace {

using parsertest::Message;

class MatchingViewRunTest : public matchtest::StoredSets {
 protected:
  void SetUp() override {
    StoredSets::SetUp();
    std::vector<std::string> changed = parsertest::kMT103;
    changed[11] = ":70:INVOICE 99999";
    master_ = Store("master.fin", Message("103", parsertest::kMT103) + "\r\n");
    compare_ = Store("compare.fin", Message("103", changed) + "\r\n");
    std::tm day{};
    view_.ConfirmSelection(MatchingSelectionRow::kMaster, {{master_, "C:\\in\\master.fin"}}, day, day);
    view_.ConfirmSelection(MatchingSelectionRow::kCompare, {{compare_, "/in/compare.fin"}}, day, day);
  }

  std::string master_, compare_;
  MatchingViewModel view_;
};

TEST_F(MatchingViewRunTest, MatchImportsFillsTheGridAndReportsTheRun) {
  std::vector<std::string> statuses;
  view_.onStatus = [&](std::string_view text) { statuses.emplace_back(text); };
  view_.rangeTo = 250;
  ASSERT_TRUE(view_.MatchImports(*database_)) << Warnings();
  EXPECT_EQ(settings::MessageRangeTo(), 250);
  EXPECT_EQ(statuses.size(), 6u);
  EXPECT_EQ(statuses.front(), "Loading Master Import ...");
  EXPECT_EQ(view_.statusText(), "");
  EXPECT_EQ(view_.MessageCountText(), "1");
  EXPECT_EQ(view_.DifferencesText(), "1");
  EXPECT_EQ(view_.WarningsText(), "0");
  EXPECT_EQ(view_.logViewText(), "Match import C:\\in\\master.fin with import /in/compare.fin.\nMessage Count: 1\n"
                                 "Difference Count: 1\nWarning Count: 0\n\n");
  EXPECT_EQ(view_.CellText(0, 4), "master.fin");
  EXPECT_EQ(view_.CellText(0, 5), "compare.fin");
  EXPECT_EQ(view_.CellText(1, 4), "Match Key: REF0000000000000241025USD3552,94");

  // The 70 row differs.
  std::string csv;
  view_.AppendCsv(csv);
  EXPECT_NE(csv.find(";70;;INVOICE 64994;INVOICE 99999;Yes\n"), std::string::npos) << csv;
  EXPECT_EQ(csv.rfind("Num;Description;Tag;Qualifier;master.fin;compare.fin;Diff\n", 0), 0u);

  // The reference message: the compare message's header blocks as loaded.
  EXPECT_FALSE(view_.ShowReferenceMessage(0));
  const std::optional<ReferenceMessageWindow> reference = view_.ShowReferenceMessage(3);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->title, "Reference Message (Match Key: REF0000000000000241025USD3552,94)");
  EXPECT_EQ(reference->text, "{1:F01BANKBEBBAXXX0000000000}{2:I103BANKDEFFXXXXN}");
  EXPECT_EQ(view_.LinkedMessagesMessage(3), view_.grid().MessageOf(1));

  // Confirming a selection again empties the grid; the counters stay.
  std::tm day{};
  view_.ConfirmSelection(MatchingSelectionRow::kCompare, {{compare_, "/in/compare.fin"}}, day, day);
  EXPECT_EQ(view_.grid().RowCount(), 1);
  EXPECT_FALSE(view_.ShowReferenceMessage(1));
  EXPECT_EQ(view_.DifferencesText(), "1");
}

TEST_F(MatchingViewRunTest, SwappedSidesHeadColumnAWithTheCompareImport) {
  view_.side = 1;
  ASSERT_TRUE(view_.MatchImports(*database_));
  EXPECT_EQ(view_.CellText(0, 4), "compare.fin");
  EXPECT_EQ(view_.CellText(0, 5), "master.fin");
  std::string csv;
  view_.AppendCsv(csv);
  EXPECT_NE(csv.find(";70;;INVOICE 99999;INVOICE 64994;Yes\n"), std::string::npos) << csv;
  // The reference message comes from the master set now.
  ASSERT_TRUE(view_.ShowReferenceMessage(1));
  EXPECT_EQ(view_.runData()->Reference().Message(0).importId.Text(), master_);
  // The Log View names the master selection first whatever the side.
  EXPECT_EQ(view_.logViewText().rfind("Match import C:\\in\\master.fin with import /in/compare.fin.\n", 0), 0u);
}

TEST_F(MatchingViewRunTest, OverTheRowBoundTheRunReportsZeroCounters) {
  view_.rowLimits.checkLimit = 5;  // the MT103 has more rows
  ASSERT_TRUE(view_.MatchImports(*database_));
  ASSERT_EQ(presenter_->calls.size(), 1u);
  EXPECT_EQ(presenter_->calls[0].text, "Gird capacity exhausted.");
  EXPECT_EQ(view_.grid().RowCount(), 1);
  EXPECT_EQ(view_.MessageCountText(), "0");
  EXPECT_EQ(view_.DifferencesText(), "0");
  EXPECT_EQ(view_.logViewText(), "Match import C:\\in\\master.fin with import /in/compare.fin.\nMessage Count: 0\n"
                                 "Difference Count: 0\nWarning Count: 0\n\n");
}

TEST_F(MatchingViewRunTest, BalloonsOnQualifierAndCodeCells) {
  ASSERT_TRUE(view_.MatchImports(*database_));
  CodeMap swift;
  CodeRow cred;
  cred.CodeLongDesc = "Credit transfer";
  swift.AddFirst("CRED", cred);
  const SwiftViewCodeTables codes{&swift, nullptr};
  int credRow = 0;
  for (int row = 1; row < view_.grid().RowCount(); ++row) {
    if (view_.CellText(row, MatchingGrid::kColumnA) == "CRED") credRow = row;
  }
  ASSERT_GT(credRow, 0);
  const std::optional<MatchingBalloon> balloon = view_.Balloon(credRow, MatchingGrid::kColumnA, codes);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->title, "Qualifier 'CRED'");
  // 23B has no description of its own: the code's.
  EXPECT_EQ(balloon->text, "Credit transfer");
  EXPECT_FALSE(view_.Balloon(credRow, MatchingGrid::kColumnB, codes));
  EXPECT_FALSE(view_.Balloon(1, MatchingGrid::kColumnA, codes));  // message rows have none
}

}  // namespace
