// Rows, levels and cell texts of the three display modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/SwiftViewFixture.h"
#include "ui/model/SwiftViewCells.h"
#include "ui/model/SwiftViewRows.h"

namespace {

using svfixture::Rendered;
using svfixture::SampleImport;
using Rows = std::vector<std::string>;

TEST(SwiftViewRowsTest, CompactModeShowsPresentBlocksFieldsAndLinesWithDisplayValues) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings =
      svfixture::Settings(SwiftViewMode::kCompact, {kBasicHeaderBlock, kTrailerBlock});
  SwiftViewModel model = svfixture::ModelOver(&settings);
  ASSERT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kFilled);

  const Rows expected = {
      "1|1|MT515  (Client Confirmation)|||",
      "2||Basic Header Block|||{1:F01BANKBEBBAXXX0000000000}",
      "2||Message Trailer Block|||{5:{CHK:123456789ABC}}",
      "2||General Information|||GENL",
      "3||Sender's Reference|20C|SEME|SEME | REF1",
      "3||Function of the Message|23G||NEWM",
      "3||Linkages|||LINK",
      "4||Preparation Date|98A|PREP|PREP | 30.09.2021",
      "2||Narrative|70E|SPRO|",
      "3||Text|||SPRO | LINE ONE",  // the last non-empty description names the line
      "3||Narrative Line 2|||LINE TWO",
      "3||Narrative Line 3|||1'234'567.25",
      "2|||98C|TRAD|30.09.2021 | 15:30:00",
      "1|2|MT940  (Customer Statement)|||",
      "2||Basic Header Block|||{1:F01BANKBEBBAXXX0000000000}",  // no trailer: no row
      "1|3|MT515  (Client Confirmation)|||",
      "2||Sender's Reference|20C|SEME|W1",
  };
  EXPECT_EQ(Rendered(model), expected);
  ASSERT_EQ(model.ColumnCount(), 5);
  EXPECT_EQ(model.ColumnTitle(0), "Num");
  EXPECT_EQ(model.ColumnTitle(4), "Value");
}

TEST(SwiftViewRowsTest, StandardModeShowsHeaderValuesLinesAndAttributes) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard, {kApplicationHeaderBlock});
  SwiftViewModel model = svfixture::ModelOver(&settings);
  ASSERT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kFilled);

  const Rows emptyApplicationHeader = {
      "2||Appl. Header|Application Header Block|", "3||||Input/Output Identifier", "3||||Message Type",
      "3||||Receiver's Address", "3||||Message Priority", "3||||Delivery Monitoring", "3||||Obsolescence Period",
      "3||||Input Time and Date", "3||||MIR", "3||||Output Date", "3||||Output Time"};
  Rows expected = {
      "1|1|MT515|Client Confirmation|",
      "2||Appl. Header|Application Header Block|",
      "3|||I|Input/Output Identifier",
      "3|||515|Message Type",
      "3|||BANKDEFFXXXX|Receiver's Address",
      "3|||U (=Urgent)|Message Priority",
      "3|||3 (=Non-Delivery Warning & Delivery Notification)|Delivery Monitoring",
      "3|||003|Obsolescence Period",
      "3||||Input Time and Date",
      "3||||MIR",
      "3||||Output Date",
      "3||||Output Time",
      "2||GENL|General Information|General information of the message",
      "3||20C|Sender's Reference|",
      "4|||SEME|Qualifier",
      "4|||REF1|Reference",
      "3||23G|Function of the Message|",
      "4|||NEWM|",  // a first line with one value: no label
      "3||LINK|Linkages|",
      "4||98A|Preparation Date|",
      "5|||PREP|Qualifier",
      "5|||30.09.2021|Date",
      "2||70E|Narrative|",
      "3||Line 1|Qualifier|",
      "4|||SPRO|Qualifier",
      "4|||LINE ONE|Text",
      "3||Line 2||",
      "4|||LINE TWO|",
      "3||Line 3||",
      "4|||1'234'567.25|",
      "2||98C|Trade Date|",  // no description of its own: the first value's
      "3|||30.09.2021|Trade Date",
      "3|||15:30:00|Trade Time",
      "1|2|MT940|Customer Statement|",
  };
  expected.insert(expected.end(), emptyApplicationHeader.begin(), emptyApplicationHeader.end());
  expected.push_back("1|3|MT515|Client Confirmation|");
  expected.insert(expected.end(), emptyApplicationHeader.begin(), emptyApplicationHeader.end());
  expected.push_back("2||20C|Sender's Reference|");
  expected.push_back("3|||W1|");
  EXPECT_EQ(Rendered(model), expected);
}

TEST(SwiftViewRowsTest, ExtendedModeShowsRawValuesTypesKeysAndErrorTexts) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kExtended);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  ASSERT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kFilled);

  const Rows expected = {
      "1|1|MT515|Client Confirmation||||",
      "2||GENL|General Information|General Information|||General information of the message",
      "3||20C|:SEME//REF1|Sender's Reference|||Sender's message reference",
      "4|||SEME|Qualifier|String|MT515_20C_Q|",
      "4|||REF1|Reference|String|MT515_20C_R|",
      "3||23G|NEWM|Function of the Message|||",
      "4|||NEWM|Function|String||",
      "3||LINK|Linkages|Linkages|||",
      "4||98A|:PREP//20210930|Preparation Date|||",
      "5|||PREP|Qualifier|String||",
      "5|||20210930|Date|Date||",
      "2||70E||Narrative|||",
      "3||Line 1|:SPRO//LINE ONE||||",
      "4|||SPRO|Qualifier|String||",
      "4|||LINE ONE|Text|String||",
      "3||Line 2|LINE TWO||||",
      "4|||LINE TWO||String||",
      "3||Line 3|1234567.25||||",
      "4|||1234567.25||Numeric||",
      "2||98C|:TRAD//20210930153000||||",
      "3|||20210930|Trade Date|Date||",
      "3|||153000|Trade Time|Time||",
      "1|2|MT940|Customer Statement||||Syntax error near or in this line :61:X",
      "1|3|MT515|Client Confirmation||||Syntax warning",
      "2||20C|:SEME//W1|Sender's Reference|||",
      "3|||W1|Reference|String||",
  };
  EXPECT_EQ(Rendered(model), expected);
  EXPECT_EQ(model.ColumnTitle(6), "Field Specification");
}

TEST(SwiftViewRowsTest, WarningTextOnlyWithWarningsShown) {
  const SwiftImport import = SampleImport();
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kExtended);
  settings.showWarnings = false;
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  const int warned = static_cast<int>(model.ShownMessages()[2].firstRow);
  const int rejected = static_cast<int>(model.ShownMessages()[1].firstRow);
  EXPECT_EQ(model.CellText(warned, 6), "");
  EXPECT_EQ(model.CellText(rejected, 6), "Syntax error near or in this line :61:X");
}

TEST(SwiftViewRowsTest, EveryBlockRowInStandardModeEvenWhenTheMessageLacksTheBlock) {
  SwiftImport import;
  import.AddMessage(svfixture::WarnedMessage());  // no header blocks at all
  for (SwiftViewMode mode : {SwiftViewMode::kStandard, SwiftViewMode::kCompact}) {
    const SwiftViewSettings settings = svfixture::Settings(
        mode, {kBasicHeaderBlock, kApplicationHeaderBlock, kUserHeaderBlock, kTrailerBlock});
    SwiftViewModel model = svfixture::ModelOver(&settings);
    model.ShowImport(&import);
    const Rows rows = Rendered(model);
    if (mode == SwiftViewMode::kCompact) {
      EXPECT_EQ(rows.size(), 2u);  // message and field: no block rows
      continue;
    }
    ASSERT_EQ(rows.size(), 1u + 6 + 11 + 6 + 10 + 2);
    EXPECT_EQ(rows[18], "2||User Header|User Header Block|");
    const Rows userValues(rows.begin() + 19, rows.begin() + 24);
    EXPECT_EQ(userValues, (Rows{"3||||Tag 103", "3||||Tag 113", "3||||Tag 108", "3||||Tag 115", "3||||Tag 119"}));
    EXPECT_EQ(rows[24], "2||Trailer|Message Trailer Block|");
    EXPECT_EQ(rows[29], "3||||System(SYS)");
    EXPECT_EQ(rows[33], "3||||Message Reference (MRF)");
  }
}

// The values are cut from the block texts. An output application header
// gives the output values (and its priority after the output time), an input
// one the input values.
TEST(SwiftViewRowsTest, HeaderValuesMapToTheirLabels) {
  SwiftImport import;
  SwiftParsedMessage& m = import.AddMessage(svfixture::AcceptedMessage());
  // New block texts drop the items too.
  m.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:O5151200210930BANKBEBBAXXX00000000002109301201S}",
                  "{3:{103:S103}{108:U108}{113:P113}{115:A115}{119:V119}}", "",
                  "{5:{CHK:C}{MAC:M}{TNG:T}{PDE:PD}{SYS:SY}{PDM:PM}{DLM:DL}{PAC:PA}{MRF:MR}}");
  const SwiftViewSettings settings = svfixture::Settings(
      SwiftViewMode::kStandard, {kApplicationHeaderBlock, kUserHeaderBlock, kTrailerBlock});
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  const Rows rows = Rendered(model);
  const Rows expected = {
      "1|1|MT515|Client Confirmation|",
      "2||Appl. Header|Application Header Block|",
      "3|||O|Input/Output Identifier", "3|||515|Message Type", "3||||Receiver's Address",
      "3|||S (=System)|Message Priority", "3||||Delivery Monitoring",
      "3||||Obsolescence Period", "3|||1200210930|Input Time and Date", "3|||BANKBEBBAXXX0000000000|MIR",
      "3|||210930|Output Date", "3|||1201|Output Time",
      "2||User Header|User Header Block|",
      "3|||S103|Tag 103", "3|||P113|Tag 113", "3|||U108|Tag 108", "3|||A115|Tag 115", "3|||V119|Tag 119",
      "2||Trailer|Message Trailer Block|",
      "3|||C|Checksum (CHK)", "3|||M|Message Authentication Code (MAC)", "3|||T|Training (TNG)",
      "3|||PD|Possible Duplicate Emission (PDE)", "3|||SY|System(SYS)",
      "3|||PM|Possible Duplicate Message (PDM)", "3|||DL|Delayed Message (DLM)",
      "3|||PA|Proprietary Authentication Code (PAC)", "3|||MR|Message Reference (MRF)"};
  EXPECT_EQ(rows, expected);

  m.SetBlockText(SwiftParsedMessage::kApplicationHeader, "{2:I515BANKDEFFXXXXN2}");
  model.ShowImport(&import);
  const Rows inputHeader = Rendered(model);
  ASSERT_GE(inputHeader.size(), 12u);
  EXPECT_EQ(Rows(inputHeader.begin() + 2, inputHeader.begin() + 12), (Rows{"3|||I|Input/Output Identifier", "3|||515|Message Type",
                             "3|||BANKDEFFXXXX|Receiver's Address", "3|||N (=Normal)|Message Priority",
                             "3|||2 (=Delivery Notification)|Delivery Monitoring", "3||||Obsolescence Period",
                             "3||||Input Time and Date", "3||||MIR", "3||||Output Date", "3||||Output Time"}));
}

TEST(SwiftViewRowsTest, DisplayFormatsFollowTheSettings) {
  SwiftImport import;
  SwiftParsedMessage& m = import.AddMessage(SwiftParsedMessage{});
  m.messageType = "MT515";
  m.AddItem(svfixture::Field("98C", "", "When", {svfixture::Line("x", {{"20210930", "D", 3}, {"1530", "T", 5},
                                                                      {"-1234567", "N", 1}, {"1234", "S", 0},
                                                                      {"", "E", 6}})}));
  struct Case {
    DisplayFormats formats;
    std::string separator;
    const char* compactValue;
  };
  const Case cases[] = {
      {{"dd.MM.yyyy", ".", "'"}, " | ", "30.09.2021 | 15:30 | -1'234'567 | 1234 | "},
      {{"MM.dd.yyyy", "/", ""}, "/", "09/30/2021/15:30/-1234567/1234/"},
      {{"dd.MM.yyyy", "-", ","}, "", "30-09-202115:30-1,234,5671234"},
  };
  for (const Case& c : cases) {
    SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
    settings.formats = c.formats;
    settings.attributeSeparator = c.separator;
    SwiftViewModel model = svfixture::ModelOver(&settings);
    model.ShowImport(&import);
    EXPECT_EQ(model.CellText(1, 4), c.compactValue) << c.separator;
  }
  // Standard mode formats each value; extended mode shows it as stored.
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  EXPECT_EQ(model.CellText(2, 2), "30.09.2021");
  EXPECT_EQ(model.CellText(4, 2), "-1'234'567");
  settings.mode = SwiftViewMode::kExtended;
  model.ShowImport(&import);
  EXPECT_EQ(model.CellText(2, 2), "20210930");
  EXPECT_EQ(model.CellText(6, 4), "Currency");
}

TEST(SwiftViewRowsTest, EmptyLineValueIsOneBlankAndMissingPartsStayEmpty) {
  SwiftImport import;
  SwiftParsedMessage& m = import.AddMessage(SwiftParsedMessage{});
  m.AddItem(svfixture::Field("16R", "GENERAL", "", {svfixture::Line("", {})}));  // qualifier not 4 long
  m.AddItem(svfixture::Field("70E", "", "Narrative", {svfixture::Line("A", {}), svfixture::Line("B", {{"", ""}})}));
  m.AddItem(svfixture::Field("35B", "", "Empty", {}));
  const SwiftViewSettings compact = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&compact);
  model.ShowImport(&import);
  EXPECT_EQ(Rendered(model), (Rows{"1|1|  ()|||", "2|||16R|| ", "2||Narrative|70E||", "3||Narrative Line 1||| ",
                                   "3||Narrative Line 2||| ", "2||Empty|35B||"}));
  const SwiftViewSettings standard = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel detailed = svfixture::ModelOver(&standard);
  detailed.ShowImport(&import);
  EXPECT_EQ(Rendered(detailed), (Rows{"1|1|||", "2||16R||", "2||70E|Narrative|", "3||Line 1||", "3||Line 2||",
                                      "4||||", "2||35B|Empty|"}));
}

TEST(SwiftViewRowsTest, RejectedOnlyFillNumbersShownMessagesAndIsClearedAfterwards) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.SetRejectedOnly(true);
  model.ShowImport(&import);
  EXPECT_EQ(Rendered(model), (Rows{"1|1|MT940  (Customer Statement)|||", "1|2|MT515  (Client Confirmation)|||",
                                   "2||Sender's Reference|20C|SEME|W1"}));
  model.Refill();
  EXPECT_EQ(model.ShownMessages().size(), 3u);
}

TEST(SwiftViewRowsTest, WithAllBlocksOffTheFirstChildIsTheFirstItem) {
  const SwiftImport import = SampleImport();
  for (SwiftViewMode mode : {SwiftViewMode::kCompact, SwiftViewMode::kStandard, SwiftViewMode::kExtended}) {
    const SwiftViewSettings settings = svfixture::Settings(mode);
    SwiftViewModel model = svfixture::ModelOver(&settings);
    model.ShowImport(&import);
    EXPECT_EQ(model.RowAt(1)->kind, SwiftViewRowKind::kSequence);
    EXPECT_EQ(model.Level(1), 2);
  }
}

// The row limits, with the real constants: a row is refused only past the
// capacity, and the check after an item allows 998,999 rows, not 999,000.
TEST(SwiftViewRowsTest, BudgetBoundariesAreThoseOfTheLevelArray) {
  SwiftViewRowBudget budget;
  for (std::size_t i = 0; i < kGridRowCheckLimit; ++i) ASSERT_TRUE(budget.Take());
  EXPECT_TRUE(budget.WithinCheckLimit());
  ASSERT_TRUE(budget.Take());
  EXPECT_FALSE(budget.WithinCheckLimit());
  while (budget.count() < kGridRowCapacity) ASSERT_TRUE(budget.Take());
  EXPECT_FALSE(budget.Take());
  EXPECT_EQ(budget.count(), kGridRowCapacity);
}

// One item larger than the capacity stops the walk at the capacity, in the
// middle of the item: the sink never sees a row past it.
TEST(SwiftViewRowsTest, WalkStopsInsideAnItemAtTheCapacity) {
  struct Recorder final : SwiftViewRowSink {
    bool Add(const SwiftViewRow&, std::uint8_t, const SwiftParsedMessage&) override {
      ++rows;
      return true;
    }
    int rows = 0;
  };
  SwiftImport import;
  FieldDraft field;
  field.lines.push_back({"", std::vector<AttributeDraft>(40)});
  import.AddMessage(SwiftParsedMessage{}).AddItem(field);
  SwiftViewRowOptions options;
  options.mode = SwiftViewMode::kStandard;
  options.limits = {10, 8};
  Recorder recorder;
  const SwiftViewBuildResult result = BuildSwiftViewRows(import, options, recorder);
  EXPECT_EQ(result.status, SwiftViewBuildStatus::kTooManyRows);
  EXPECT_EQ(recorder.rows, 10);
  // A sink that says stop ends the walk at once.
  struct Stopper final : SwiftViewRowSink {
    bool Add(const SwiftViewRow&, std::uint8_t, const SwiftParsedMessage&) override { return ++rows < 3; }
    int rows = 0;
  } stopper;
  options.limits = {};
  EXPECT_EQ(BuildSwiftViewRows(import, options, stopper).status, SwiftViewBuildStatus::kStopped);
  EXPECT_EQ(stopper.rows, 3);
}

}  // namespace
