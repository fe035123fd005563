// The view model's state: settings readings, display levels, double clicks,
// tree navigation, mode toggling, balloons and message lookups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "ui/SwiftViewFixture.h"

namespace {

using svfixture::SampleImport;

std::vector<int> VisibleRows(const SwiftViewModel& model) {
  std::vector<int> rows;
  for (int row = 0; row < model.RowCount(); ++row) {
    if (model.IsRowVisible(row)) rows.push_back(row);
  }
  return rows;
}

TEST(SwiftViewModelTest, ReadsItsSettingsFromTheStore) {
  SettingsStore& store = SettingsStore::Instance();
  store.SetString(settings::kSectionGrid, settings::kShowCompctMode, "2");
  store.SetString(settings::kSectionGrid, settings::kShowBlock2, "1");
  store.SetString(settings::kSectionGrid, settings::kShowBlock3, "yes");  // on only for "1"
  store.SetString(settings::kSectionGrid, settings::kAttributeSeparator, "/");
  store.SetString(settings::kSectionParser, settings::kShowWarnings, "0");
  SwiftViewModel model;
  const SwiftImport import = SampleImport();

  // A missing GridLevel shows no data row at all.
  ASSERT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kFilled);
  EXPECT_EQ(model.Mode(), SwiftViewMode::kExtended);
  EXPECT_EQ(model.ColumnCount(), 7);
  EXPECT_EQ(model.CellText(1, 1), "Appl. Header");
  EXPECT_EQ(model.CellText(12, 1), "GENL");  // no user header rows
  EXPECT_FALSE(model.Settings().showWarnings);
  EXPECT_EQ(model.DisplayLevel(), 0);
  EXPECT_TRUE(VisibleRows(model).empty());

  // GridLevel is read at each fill, "4" meaning all levels; the separator only
  // when the model is made.
  store.SetString(settings::kSectionGrid, settings::kGridLevel, "4");
  store.SetString(settings::kSectionGrid, settings::kAttributeSeparator, "#");
  store.SetString(settings::kSectionGrid, settings::kShowCompctMode, "0");
  model.ShowImport(&import);
  EXPECT_EQ(model.DisplayLevel(), 255);
  EXPECT_EQ(static_cast<int>(VisibleRows(model).size()), model.RowCount());
  EXPECT_EQ(model.CellText(3, 4), "SEME/REF1");

  store.SetString(settings::kSectionGrid, settings::kGridLevel, "2");
  store.SetString(settings::kSectionGrid, settings::kShowCompctMode, "7");  // unknown: compact
  model.ShowImport(&import);
  EXPECT_EQ(model.Mode(), SwiftViewMode::kCompact);
  EXPECT_EQ(model.DisplayLevel(), 2);
}

TEST(SwiftViewModelTest, ShowLevelAndDoubleClicksChangeWhatIsVisible) {
  const SwiftImport import = SampleImport();
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  settings.displayLevel = 1;
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  // Rows: 0 MT515, 1 GENL, 2 20C, 3 23G, 4 LINK, 5 98A, 6 70E, 7-9 lines, 10 98C,
  // 11 MT940, 12 MT515, 13 20C.
  EXPECT_EQ(VisibleRows(model), (std::vector<int>{0, 11, 12}));
  EXPECT_FALSE(model.IsExpanded(0));

  model.ShowLevel(2);
  EXPECT_EQ(VisibleRows(model), (std::vector<int>{0, 1, 6, 10, 11, 12, 13}));
  EXPECT_TRUE(model.IsExpanded(0));
  EXPECT_FALSE(model.IsExpanded(1));
  EXPECT_FALSE(model.IsExpanded(11));  // no children

  // The first double click opens the whole subtree, the next closes it.
  model.ToggleRow(1);
  EXPECT_EQ(VisibleRows(model), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 13}));
  EXPECT_TRUE(model.IsExpanded(4));
  model.ToggleRow(1);
  EXPECT_EQ(VisibleRows(model), (std::vector<int>{0, 1, 6, 10, 11, 12, 13}));

  model.ShowLevel(0);
  EXPECT_TRUE(VisibleRows(model).empty());
  model.ShowAllDetails();
  EXPECT_EQ(static_cast<int>(VisibleRows(model).size()), model.RowCount());
  // A fill forgets the double clicks: the next one on row 1 opens again.
  model.ToggleRow(1);
  model.ToggleRow(1);
  model.Refill();
  model.ShowLevel(2);
  model.ToggleRow(1);
  EXPECT_TRUE(model.IsRowVisible(5));
}

TEST(SwiftViewModelTest, TreeNavigationMatchesTheLevels) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard, {kBasicHeaderBlock});
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  ASSERT_EQ(model.ChildCount(-1), 3);
  int visited = 0;
  // Every row is reached exactly once from the root, and parent, position and
  // level agree with the level array.
  std::vector<int> pending = {-1};
  while (!pending.empty()) {
    const int parent = pending.back();
    pending.pop_back();
    for (int n = 0; n < model.ChildCount(parent); ++n) {
      const int child = model.ChildRow(parent, n);
      ASSERT_GE(child, 0);
      EXPECT_EQ(model.ParentRow(child), parent);
      EXPECT_EQ(model.RowInParent(child), n);
      EXPECT_EQ(model.Level(child), parent < 0 ? 1 : model.Level(parent) + 1);
      EXPECT_EQ(model.HasChildren(child), model.ChildCount(child) > 0);
      ++visited;
      pending.push_back(child);
    }
  }
  EXPECT_EQ(visited, model.RowCount());
  EXPECT_EQ(model.ChildRow(-1, 1), static_cast<int>(model.ShownMessages()[1].firstRow));
  EXPECT_EQ(model.ChildCount(0), 4);  // Basic Header, GENL, 70E, 98C
  EXPECT_EQ(model.ChildRow(0, 4), -1);
  EXPECT_EQ(model.ParentRow(model.RowCount()), -1);
  EXPECT_EQ(model.MessageRowOf(model.RowCount() - 1), static_cast<int>(model.ShownMessages()[2].firstRow));
}

TEST(SwiftViewModelTest, ToggleViewModeCyclesThroughCompactAndStandard) {
  const SwiftImport import = SampleImport();
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kExtended);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  model.ToggleViewMode();
  EXPECT_EQ(model.Mode(), SwiftViewMode::kCompact);
  EXPECT_EQ(model.ColumnCount(), 5);
  EXPECT_EQ(model.CellText(0, 1), "MT515  (Client Confirmation)");
  model.ToggleViewMode();
  EXPECT_EQ(model.Mode(), SwiftViewMode::kStandard);
  EXPECT_EQ(model.ColumnTitle(2), "Description / Value");
  // The mode toggled stays for refills; showing an import reads the setting.
  model.Refill();
  EXPECT_EQ(model.Mode(), SwiftViewMode::kStandard);
  model.ShowImport(&import);
  EXPECT_EQ(model.Mode(), SwiftViewMode::kExtended);
}

TEST(SwiftViewModelTest, NoImportGivesAnEmptyGrid) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  EXPECT_EQ(model.ShowImport(nullptr), SwiftViewModel::FillStatus::kNoImport);
  EXPECT_EQ(model.ColumnCount(), 0);
  EXPECT_EQ(model.RowCount(), 0);
  EXPECT_EQ(model.CellText(0, 0), "");
  EXPECT_EQ(model.MessageOf(0), nullptr);
  EXPECT_EQ(model.ChildCount(-1), 0);
  EXPECT_EQ(model.ToggleViewMode(), SwiftViewModel::FillStatus::kNoImport);
}

TEST(SwiftViewModelTest, BalloonsForErrorsCodeWordsAndQualifiers) {
  CodeMap swiftCodes;
  CodeRow newm;
  newm.Code = "NEWM";
  newm.CodeLongDesc = "New message";
  swiftCodes.AddLast("NEWM", newm);
  CodeMap qualifierCodes;
  CodeRow seme;
  seme.Code = "SEME";
  seme.CodeLongDesc = "Sender's reference";
  qualifierCodes.AddLast("SEME", seme);
  CodeRow prep;
  prep.Code = "PREP";
  prep.CodeLongDesc = "Preparation date";
  qualifierCodes.AddLast("PREP", prep);

  const SwiftImport import = SampleImport();
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.SetCodeTables({&swiftCodes, &qualifierCodes});
  model.ShowImport(&import);

  const int rejected = static_cast<int>(model.ShownMessages()[1].firstRow);
  auto tip = model.ClickTip(rejected, 3);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->title, "Error description");
  EXPECT_EQ(tip->text, "Syntax error near or in this line :61:X");
  EXPECT_EQ(tip->anchorColumn, 2);
  EXPECT_FALSE(model.ClickTip(0, 2));  // no error text, not a code column

  tip = model.ClickTip(3, 4);  // 23G NEWM
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->title, "Code word 'NEWM'");
  EXPECT_EQ(tip->text, "New message");
  // A field that carries its own qualifier description shows that one.
  tip = model.ClickTip(2, 3);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->title, "Qualifier 'SEME'");
  EXPECT_EQ(tip->text, "Sender's message reference");
  tip = model.ClickTip(5, 3);
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, "Preparation date");
  EXPECT_FALSE(model.ClickTip(5, 4));  // "PREP | 30.09.2021" is no code word

  settings.mode = SwiftViewMode::kStandard;
  model.ShowImport(&import);
  tip = model.ClickTip(6, 2);  // attribute NEWM
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->title, "Code word 'NEWM'");
  EXPECT_FALSE(model.ClickTip(6, 3));
}

TEST(SwiftViewModelTest, MessageFormatRowUsesTheLastErrorThatNamesATag) {
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  model.ShowImport(&import);
  EXPECT_EQ(model.FormatTagNoOf(2), "1");
  const int rejected = static_cast<int>(model.ShownMessages()[1].firstRow);
  EXPECT_EQ(model.FormatTagNoOf(rejected), "5");
  EXPECT_EQ(model.MessageOf(rejected + 1)->messageType, "MT515");
  EXPECT_EQ(model.FormatTagNoOf(-1), "");
}

TEST(SwiftViewModelTest, TooManyRowsLeavesTheGridEmptyWithTheImportCurrent) {
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  const SwiftImport import = SampleImport();
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = svfixture::ModelOver(&settings, {40, 20});
  EXPECT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kTooManyRows);
  EXPECT_EQ(model.ColumnCount(), 0);
  EXPECT_EQ(model.RowCount(), 0);
  EXPECT_EQ(model.CurrentImport(), &import);
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].text, "Gird capacity exhausted.");
  EXPECT_EQ(calls->calls[0].caption, "Too many data rows.");
  EXPECT_EQ(calls->calls[0].style, msgbox::kIconInformation);
}

// The limits of the level array with the real constants: a fill may end with
// 998,999 rows, not with 999,000. Standard mode with every block gives 34
// rows per message without items; the last message tops up with attributes.
TEST(SwiftViewModelTest, RowLimitAtItsValueAndOnePast) {
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  const SwiftViewSettings settings = svfixture::Settings(
      SwiftViewMode::kStandard, {kBasicHeaderBlock, kApplicationHeaderBlock, kUserHeaderBlock, kTrailerBlock});
  constexpr std::size_t kHeaderRows = 34;
  constexpr std::size_t kPlainMessages = (kGridRowCheckLimit - kHeaderRows - 11) / kHeaderRows;
  static_assert(kPlainMessages * kHeaderRows + kHeaderRows + 11 == kGridRowCheckLimit);

  SwiftImport import;
  import.messages.resize(kPlainMessages + 1);
  FieldDraft field;
  field.lines.push_back({"", std::vector<AttributeDraft>(10)});  // field row + 10 attribute rows = 11
  import.messages.back().AddItem(field);

  SwiftViewModel model = svfixture::ModelOver(&settings);
  ASSERT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kFilled);
  EXPECT_EQ(static_cast<std::size_t>(model.RowCount()), kGridRowCheckLimit);
  EXPECT_EQ(model.LevelArray().size(), kGridRowCheckLimit);
  EXPECT_TRUE(calls->calls.empty());

  field.lines[0].attributes.emplace_back();
  import.messages.back().ClearTree();
  import.messages.back().AddItem(field);
  EXPECT_EQ(model.ShowImport(&import), SwiftViewModel::FillStatus::kTooManyRows);
  EXPECT_EQ(model.RowCount(), 0);
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].text, "Gird capacity exhausted.");
}

}  // namespace
