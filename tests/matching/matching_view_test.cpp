// The Matching View model: grid rows, texts, levels, states and colours of a
// small run, the capacity limit, folding, the CSV export, the reference
// message, the context menu's enabled state, balloons and the confirmation of
// a selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "matching/MatchFixture.h"
#include "ui/model/MatchingViewModel.h"

namespace {

using matchtest::Data;
using matchtest::F;
using matchtest::M;
using matchtest::S;

// Colours that Style is expected to report with AppColors defaults. kPlatform is what the header
// row and the "Num" column report.
constexpr std::uint32_t kTop = 0xE0FFFF, kDetail = 0xFFFFFF, kAttrBg = 0xFFE6E6, kSpec = 0xFF6464, kAttrText = 0;
constexpr std::uint32_t kYellow = 0x00FFFF, kLightGreen = 0xC8FFC8, kGrey = 0xA0A0A0, kPlatform = 0xFFFFFFFFu;

// Only the basic header block is shown, and the colours are reset to their defaults so stored
// settings can't change the expected colours.
MatchingGridSettings Settings() {
  MatchingGridSettings s;
  s.showBlock[kBasicHeaderBlock] = true;
  s.colours = AppColors{};  // the settings' defaults
  return s;
}

// Master: an MT540 whose 20C matches, whose 19A line 2 differs, whose 22F is
// matched by a rule, and whose 70E has no counterpart.
std::unique_ptr<matching::MatchData> SmallRun() {
  auto data = Data(
      {M("MT540", "K",
         {F("20C", "SEME", {{"ABC"}}),
          S("B", {F("19A", "SETT", {{"EUR"}, {"100"}}), F("22F", "SETR", {{"123-A"}})}, 1),
          F("70E", "SPRO", {{"FREE"}})}),
       M("MT540", "N", {F("20C", "SEME", {{"X"}})})},
      {M("MT540", "K",
         {F("20C", "SEME", {{"ABC"}}), S("B", {F("19A", "SETT", {{"EUR"}, {"200"}}), F("22F", "SETR", {{"123-B"}})}, 1)})},
      matching::MatchSide::kMasterRows, {{"MT540", "MT540_B_22F_SETR_String_", "^(\\d+)"}});
  // The grid heads its columns with the file name only: "C:\\in\\master.fin" gives "master.fin"
  // and "/in/compare.fin" gives "compare.fin", so both kinds of separator are handled.
  data->masterSelection.text = "C:\\in\\master.fin";
  data->compareSelection.text = "/in/compare.fin";
  return data;
}

// Members are initialised in declaration order; data must exist before comparer takes *data, and
// the grid is filled in the constructor.
struct Filled {
  std::unique_ptr<matching::MatchData> data = SmallRun();
  matching::IndexedComparer comparer{*data};
  MatchingGrid grid;
  matching::MatchCounters counters;
  // Fill's result is ignored here so the capacity test can look at a grid whose fill failed.
  Filled(MatchingGridSettings s = Settings()) { grid.Fill(*data, comparer, matching::MatchRunOptions{}, s, counters); }
};

TEST(MatchingGrid, RowsTextsLevelsStatesAndColours) {
  Filled f;
  EXPECT_EQ(f.counters, (matching::MatchCounters{1, 2, 1}));
  EXPECT_EQ(f.data->rowCounters[0].differences, 2);
  EXPECT_EQ(f.data->rowCounters[0].warnings, 1);
  struct Row {
    std::string cells;
    int level;
    int state;
    std::uint32_t bBackground;
  };
  // Row 0 is the header at level 0. State -1 marks rows without a comparison, 0 equal, 1 differing
  // and 2 matched by a rule.
  const std::vector<Row> expected = {
      {"Num;Description;Tag;Qualifier;master.fin;compare.fin;Diff", 0, -1, kPlatform},
      {"1;MT540  (Test MT540);;;Match Key: K;;", 1, -1, kTop},
      {";Basic Header Block;;;{1:F01BANKBEBBAXXX0000000000};;", 2, -1, kAttrBg},
      {";20C field;20C;SEME;ABC;ABC;", 2, 0, kAttrBg},
      {";Sequence B;;;B;B;", 2, -1, kDetail},
      {";19A field;19A;SETT;;;", 3, -1, kDetail},
      {";19A field Line 1;;;EUR;EUR;", 4, 0, kAttrBg},
      {";19A field Line 2;;;100;EUR // 200;Yes", 4, 1, kYellow},
      {";22F field;22F;SETR;123-A;123-B;", 3, 2, kLightGreen},
      {";70E field;70E;SPRO;FREE;??? not matched ???;Yes", 2, 1, kYellow},
  };
  ASSERT_EQ(f.grid.RowCount(), static_cast<int>(expected.size()));
  const SwiftViewCodeTables noCodes;
  for (int row = 0; row < f.grid.RowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.grid.JoinedRow(row), expected[row].cells);
    EXPECT_EQ(f.grid.Level(row), expected[row].level);
    EXPECT_EQ(f.grid.State(row), expected[row].state);
    EXPECT_EQ(f.grid.Style(row, MatchingGrid::kColumnB, noCodes).background, expected[row].bBackground);
  }
  // Tag and qualifier text, column A text, the "Num" column.
  EXPECT_EQ(f.grid.Style(3, MatchingGrid::kTag, noCodes).foreground, kSpec);
  EXPECT_EQ(f.grid.Style(3, MatchingGrid::kColumnA, noCodes).foreground, kAttrText);
  EXPECT_EQ(f.grid.Style(5, MatchingGrid::kColumnA, noCodes).foreground, kGrey);
  EXPECT_EQ(f.grid.Style(5, MatchingGrid::kQualifier, noCodes).foreground, kSpec);
  // In the message row the Diff column takes the top colour, but "Num" keeps the platform colour.
  EXPECT_EQ(f.grid.Style(1, MatchingGrid::kDiff, noCodes).background, kTop);
  EXPECT_EQ(f.grid.Style(1, MatchingGrid::kNum, noCodes).background, kPlatform);
  EXPECT_EQ(f.grid.Style(3, MatchingGrid::kDescription, noCodes).background, kAttrBg);
}

TEST(MatchingGrid, UnmatchedMessagesAndUnderlinedCodes) {
  auto data = SmallRun();
  const matching::IndexedComparer comparer(*data);
  MatchingGrid grid;
  matching::MatchCounters counters;
  matching::MatchRunOptions options;
  // With matched messages hidden only message N remains. Hiding the basic header leaves three
  // rows: header, message and 20C.
  options.showMatched = false;
  options.showUnmatched = true;
  MatchingGridSettings s = Settings();
  s.showBlock[kBasicHeaderBlock] = false;
  ASSERT_TRUE(grid.Fill(*data, comparer, options, s, counters));
  ASSERT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.JoinedRow(1), "1;MT540  (Test MT540);;;Match Key: N;;");
  EXPECT_EQ(grid.JoinedRow(2), ";20C field;20C;SEME;X;??? not matched ???;Yes");
  EXPECT_EQ(counters, (matching::MatchCounters{1, 1, 0}));

  // A cell is underlined when its text has an entry in the matching table. Column A's "X" is in
  // the code table and "SEME" is in the qualifier table. Column B's not-matched text is in
  // neither.
  CodeMap swift;
  CodeRow code;
  code.Code = "X";
  code.CodeLongDesc = "The code X";
  swift.AddFirst("X", code);
  CodeMap qualifiers;
  CodeRow seme;
  seme.Code = "SEME";
  seme.CodeLongDesc = "Sender's reference";
  qualifiers.AddFirst("SEME", seme);
  const SwiftViewCodeTables codes{&swift, &qualifiers};
  EXPECT_TRUE(grid.Style(2, MatchingGrid::kColumnA, codes).underline);
  EXPECT_TRUE(grid.Style(2, MatchingGrid::kQualifier, codes).underline);
  EXPECT_FALSE(grid.Style(2, MatchingGrid::kColumnB, codes).underline);
}

TEST(MatchingViewModel, BalloonPrefersTheFieldsQualifierDescription) {
  FieldDraft described = F("22F", "SETR", {{"TRAD"}});
  described.longDescription = SharedText("Type of Settlement Transaction Indicator");
  auto data = Data({M("MT540", "K", {F("20C", "SEME", {{"TRAD"}}), described, F("19A", "SETT", {{"TRAD"}, {"X"}})})},
                   {M("MT540", "K", {})});
  const matching::IndexedComparer comparer(*data);
  MatchingViewModel view;
  matching::MatchCounters counters;
  MatchingGridSettings s = Settings();
  s.showBlock[kBasicHeaderBlock] = false;
  ASSERT_TRUE(view.grid().Fill(*data, comparer, matching::MatchRunOptions{}, s, counters));
  CodeMap swift;
  CodeRow trad;
  trad.CodeLongDesc = "Trade";
  swift.AddFirst("TRAD", trad);
  CodeMap qualifiers;
  CodeRow setr;
  setr.CodeLongDesc = "Settlement transaction type";
  qualifiers.AddFirst("SETR", setr);
  const SwiftViewCodeTables codes{&swift, &qualifiers};
  // (row, column) -> "title|text"; rows: message, 20C, 22F, 19A, its two lines.
  const auto shown = [&](int row, int column) {
    const std::optional<MatchingBalloon> b = view.Balloon(row, column, codes);
    return b ? b->title + "|" + b->text : std::string("none");
  };
  // Row 2 is 20C; its value TRAD has no field description, so the code's text is shown.
  EXPECT_EQ(shown(2, MatchingGrid::kColumnA), "Qualifier 'TRAD'|Trade");
  // 22F carries its own long description, which wins over both the code's and the qualifier
  // table's text.
  EXPECT_EQ(shown(3, MatchingGrid::kColumnA), "Qualifier 'TRAD'|Type of Settlement Transaction Indicator");
  EXPECT_EQ(shown(3, MatchingGrid::kQualifier), "Qualifier 'SETR'|Type of Settlement Transaction Indicator");
  EXPECT_EQ(shown(5, MatchingGrid::kColumnA), "Qualifier 'TRAD'|Trade");  // a line row: the code's text
  EXPECT_EQ(shown(6, MatchingGrid::kColumnA), "none");
  EXPECT_EQ(shown(2, MatchingGrid::kQualifier), "none");  // SEME is no qualifier code here
  EXPECT_EQ(shown(1, MatchingGrid::kColumnA), "none");
}

// The compare message pairs with master message K through matchKey and carries all five blocks, so
// the test can see which blocks the window shows.
TEST(MatchingViewModel, ReferenceMessageTextAndTitle) {
  SwiftParsedMessage reference = M("MT540", "K", {F("20C", "SEME", {{"X"}})});
  reference.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I540BANKDEFFXXXXN}", "{3:{108:REF}}",
                          "{4:\r\n:20C::SEME//X\n:23G:NEWM\r\n-}", "{5:{CHK:1}}");
  reference.matchKey = "K";
  auto data = Data({M("MT540", "K", {F("20C", "SEME", {{"X"}})}), M("MT540", "N", {})}, {std::move(reference)});
  const matching::IndexedComparer comparer(*data);
  MatchingViewModel view;
  matching::MatchCounters counters;
  matching::MatchRunOptions options;
  options.showUnmatched = true;
  ASSERT_TRUE(view.grid().Fill(*data, comparer, options, Settings(), counters));
  EXPECT_FALSE(view.ShowReferenceMessage(0));  // no data row focused
  const std::optional<ReferenceMessageWindow> window = view.ShowReferenceMessage(3);  // the 20C row of message 1
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Reference Message (Match Key: K)");
  // Line feeds become CR LF, without doubling the carriage returns; the
  // trailer is not shown.
  EXPECT_EQ(window->text, "{1:F01BANKBEBBAXXX0000000000}{2:I540BANKDEFFXXXXN}{3:{108:REF}}"
                          "{4:\r\n:20C::SEME//X\r\n:23G:NEWM\r\n-}");
  // A message without partner: the window opens empty.
  const std::optional<ReferenceMessageWindow> none = view.ShowReferenceMessage(5);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->title, "Reference Message (Match Key: N)");
  EXPECT_EQ(none->text, "");
}

TEST(MatchingGrid, OverTheCapacityTheGridStaysEmptyAndNothingIsCounted) {
  // The raw pointer is taken before ownership moves to SetMessagePresenter. It stays usable until
  // the presenter is reset to nullptr at the end.
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  // Nine rows fit exactly; with eight the fill is refused.
  for (const auto& [limit, fills] : std::vector<std::pair<std::size_t, bool>>{{9, true}, {8, false}}) {
    // The recorded calls are cleared so each limit sees only its own message box.
    calls->calls.clear();
    MatchingGridSettings s = Settings();
    s.limits.checkLimit = limit;  // the small run has 9 data rows
    Filled f(s);
    EXPECT_EQ(f.grid.DataRowCount() > 0, fills) << limit;
    EXPECT_EQ(f.counters.messages, fills ? 1 : 0);
    if (!fills) {
      ASSERT_EQ(calls->calls.size(), 1u);
      EXPECT_EQ(calls->calls[0].text, "Gird capacity exhausted.");
      EXPECT_EQ(calls->calls[0].caption, "Too many data rows.");
      // Only the header row is left.
      EXPECT_EQ(f.grid.RowCount(), 1);
    }
  }
  SetMessagePresenter(nullptr);
}

TEST(MatchingGrid, ShowLevelAndDoubleClickFold) {
  Filled f;
  // VisibleRows lists data rows only. Level 1 keeps the message row; level 2 adds the rows at
  // level 2 (2, 3, 4 and 9).
  f.grid.ShowLevel(1);
  EXPECT_EQ(f.grid.VisibleRows(), (std::vector<int>{1}));
  f.grid.ShowLevel(2);
  EXPECT_EQ(f.grid.VisibleRows(), (std::vector<int>{1, 2, 3, 4, 9}));
  f.grid.ShowLevel(255);
  EXPECT_EQ(f.grid.VisibleRows().size(), 9u);
  // A double click in "Num" neither folds nor unfolds.
  f.grid.DoubleClick(4, MatchingGrid::kNum);  // nothing in "Num"
  EXPECT_FALSE(f.grid.IsFolded(4));
  // Row 4, Sequence B, folds and hides its children, rows 5 to 8.
  f.grid.DoubleClick(4, MatchingGrid::kDescription);
  EXPECT_EQ(f.grid.VisibleRows(), (std::vector<int>{1, 2, 3, 4, 9}));
  EXPECT_FALSE(f.grid.IsVisible(6));
  // A second double click on the same row unfolds it again, whatever the column except "Num".
  f.grid.DoubleClick(4, MatchingGrid::kColumnA);
  EXPECT_EQ(f.grid.VisibleRows().size(), 9u);
  EXPECT_TRUE(f.grid.IsVisible(6));
}

TEST(MatchingViewModel, ExportNamesAndFiles) {
  std::tm day{};
  day.tm_year = 2026 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 5;
  // Month and day are not zero-padded. tm_year counts from 1900 and tm_mon from zero.
  EXPECT_EQ(MatchingViewModel::ProposedExportName(day), "SwiftCompare-2026-1-5.csv");
  // ".csv" is added only when the last path part has no extension, whichever separator is used.
  EXPECT_EQ(MatchingViewModel::ExportPath("/tmp/result"), "/tmp/result.csv");
  EXPECT_EQ(MatchingViewModel::ExportPath("/tmp/result.txt"), "/tmp/result.txt");
  // A dot in a folder's name is no extension of the file.
  EXPECT_EQ(MatchingViewModel::ExportPath("/tmp.d/result"), "/tmp.d/result.csv");
  EXPECT_EQ(MatchingViewModel::ExportPath("C:\\a.b\\result"), "C:\\a.b\\result.csv");
  EXPECT_EQ(MatchingViewModel::ExportPath("/tmp.d/result.csv"), "/tmp.d/result.csv");

  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  MatchingViewModel view;
  const std::string folder = testenv::MakeFolder("export");
  ASSERT_TRUE(view.ExportData(folder + "/empty"));
  // An empty view still writes the header, with empty import columns.
  EXPECT_EQ(testenv::ReadFile(MatchingViewModel::ExportPath(folder + "/empty")), "Num;Description;Tag;Qualifier;;;Diff\n");
  // A file that can't be opened returns false and is reported through the presenter once.
  EXPECT_FALSE(view.ExportData(folder + "/no-such-folder/x.csv"));
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].text, "Can't open file " + folder + "/no-such-folder/x.csv");
  SetMessagePresenter(nullptr);
}

TEST(MatchingViewModel, LinkedMessagesOnlyWithThePreProcessingPlugin) {
  MatchingViewModel view;
  for (const auto& [value, enabled] : std::vector<std::pair<std::string, bool>>{
           {"", false}, {"ashmantle.dll", false}, {"Ashmantle.dll ", false}, {"Other.dll", false}, {"Ashmantle.dll", true}}) {
    SettingsStore::Instance().SetString("APPLICATION", "PreProcessingDll", value);
    EXPECT_EQ(view.LinkedMessagesEnabled(), enabled) << value;
  }
  // The settings store is shared across tests, so the value is reset.
  SettingsStore::Instance().SetString("APPLICATION", "PreProcessingDll", "");
}

TEST(MatchingViewModel, ConfirmingASelectionLogsItAndEmptiesTheGrid) {
  // A three-day time frame makes SelectRange start three days before now in local time. Only the
  // day of the month is compared.
  SettingsStore::Instance().SetInt("DATABASE", "TimeFrameForSelection", 3);
  MatchingViewModel view;
  const std::time_t now = 1767225600;  // 2026-01-01 00:00:00 UTC
  const auto [from, to] = view.SelectRange(now);
  std::tm expectedFrom{};
  const std::time_t then = now - 3 * 86400;
  localtime_r(&then, &expectedFrom);
  EXPECT_EQ(from.tm_mday, expectedFrom.tm_mday);
  std::tm later = to;
  later.tm_mday += 1;
  view.ConfirmSelection(MatchingSelectionRow::kMaster, {{"11", "/in/a.fin"}, {"12", "/in/b.fin"}}, from, later);
  view.ConfirmSelection(MatchingSelectionRow::kCompare, {{"13", "/in/c.fin"}}, from, later);
  // Several imports show the first path followed by ", ...".
  EXPECT_EQ(view.Selection(MatchingSelectionRow::kMaster).text, "/in/a.fin, ...");
  EXPECT_EQ(view.Selection(MatchingSelectionRow::kMaster).importIds, (std::vector<std::string>{"11", "12"}));
  EXPECT_EQ(view.Selection(MatchingSelectionRow::kCompare).text, "/in/c.fin");
  EXPECT_EQ(view.SelectRange(now).second.tm_mday, later.tm_mday);  // the confirmed range is kept
  // Confirming a selection leaves only the header row.
  EXPECT_EQ(view.grid().RowCount(), 1);
  const std::string log = testenv::ReadFile(AppLog::Instance().FileName());
  // Master imports are logged as "Matching-Import" and compare imports as "Reference-Import".
  EXPECT_NE(log.find("Select Matching-Import: 11 (/in/a.fin)"), std::string::npos) << log;
  EXPECT_NE(log.find("Select Matching-Import: 12 (/in/b.fin)"), std::string::npos);
  EXPECT_NE(log.find("Select Reference-Import: 13 (/in/c.fin)"), std::string::npos);
}

TEST(MatchingViewModel, RangeValues) {
  MatchingViewModel view;
  // Both values must lie between 1 and 99999. A "from" of 0 or a "to" of 100000 gives the same
  // message.
  for (const auto& [from, to, text] : std::vector<std::tuple<int, int, std::string>>{
           {1, 99999, ""}, {0, 10, "Please enter an integer between 1 and 99999."},
           {1, 100000, "Please enter an integer between 1 and 99999."}}) {
    view.rangeFrom = from;
    view.rangeTo = to;
    EXPECT_EQ(view.RangeMessage(), text);
  }
}

}  // namespace
