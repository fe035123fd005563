// "Find Value" over the grid: column lists, Find Next with its wrap, Mark All,
// messages and the removal of the marks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "ui/SwiftViewFixture.h"
#include "ui/model/SwiftViewFind.h"

namespace {

constexpr std::uint32_t kYellow = swiftcolour::Rgb(255, 255, 0);

class SwiftViewFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>();
    calls_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
    settings_.displayLevel = 1;
    model_.ShowImport(&import_);
  }

  std::vector<int> FindRows(SwiftViewFind& find, const SwiftViewFind::Request& request, int times) {
    std::vector<int> rows;
    for (int i = 0; i < times; ++i) rows.push_back(find.FindNext(request).row);
    return rows;
  }

  const SwiftImport import_ = svfixture::SampleImport();
  SwiftViewSettings settings_ = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model_ = svfixture::ModelOver(&settings_);
  RecordingPresenter* calls_ = nullptr;
};

TEST_F(SwiftViewFindTest, ColumnListsFollowTheModeSettingWhenOpened) {
  SwiftViewFind find(model_);
  const SwiftViewChoices* columns = &find.OpenDialog(0);
  EXPECT_EQ(columns->entries, (std::vector<std::string>{"Description", "Tag", "Qualifier", "Value"}));
  EXPECT_EQ(SwiftViewFind::ColumnOf(columns->selected), 4);
  columns = &find.OpenDialog(2);
  EXPECT_EQ(columns->entries, (std::vector<std::string>{"Content", "Value", "Description", "Data Type",
                                                        "Reference Key", "Field Specification"}));
  EXPECT_EQ(SwiftViewFind::ColumnOf(columns->selected), 2);
  columns = &find.OpenDialog(3);  // keeps the last list, nothing chosen
  EXPECT_EQ(columns->entries.size(), 6u);
  EXPECT_EQ(SwiftViewFind::ColumnOf(columns->selected), 0);
  columns = &find.OpenDialog(1);
  EXPECT_EQ(columns->entries, (std::vector<std::string>{"Content", "Description / Value", "Specification"}));
  EXPECT_EQ(SwiftViewFind::ColumnOf(columns->selected), 2);
}

TEST_F(SwiftViewFindTest, FindNextWalksDownWrapsAndMarksTheCell) {
  // Standard mode: "Reference" stands in column 3 of rows 4 (REF1) and the
  // last row (W1's description is empty; its field's is "Sender's Reference").
  SwiftViewFind find(model_);
  const int last = model_.RowCount() - 1;
  const int warnedField = last - 1;
  EXPECT_EQ(FindRows(find, {"Reference", 2, false}, 4), (std::vector<int>{2, warnedField, 2, warnedField}));
  EXPECT_EQ(FindRows(find, {"Reference", 3, false}, 2), (std::vector<int>{4, 4}));  // once: found again

  EXPECT_TRUE(model_.IsRowVisible(4));  // all levels shown
  EXPECT_EQ(model_.DisplayLevel(), 255);
  EXPECT_EQ(model_.CellStyle(4, 3).background, kYellow);
  EXPECT_EQ(model_.CellStyle(2, 2).background, kYellow);

  // Column 1 is the tree column: the mark goes to column 2.
  const SwiftViewFind::Result hit = find.FindNext({"70E", 1, false});
  EXPECT_EQ(hit.status, SwiftViewFind::Status::kFound);
  EXPECT_EQ(hit.column, 1);
  EXPECT_EQ(hit.markedColumn, 2);
  EXPECT_EQ(model_.CellStyle(hit.row, 2).background, kYellow);
  EXPECT_NE(model_.CellStyle(hit.row, 1).background, kYellow);
  EXPECT_TRUE(calls_->calls.empty());

  find.Close();
  EXPECT_NE(model_.CellStyle(4, 3).background, kYellow);
}

TEST_F(SwiftViewFindTest, PatternsMarkAllAndTheMessages) {
  SwiftViewFind find(model_);
  const SwiftViewFind::Result all = find.MarkAll({"^(SEME|PREP)$", 2, true});
  EXPECT_EQ(all.status, SwiftViewFind::Status::kFound);
  int marked = 0;
  for (int row = 0; row < model_.RowCount(); ++row) {
    if (model_.CellStyle(row, 2).background == kYellow) {
      ++marked;
      EXPECT_GE(all.row, row);
    }
  }
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(model_.CellText(all.row, 2), "PREP");

  EXPECT_EQ(find.FindNext({"nowhere", 2, false}).status, SwiftViewFind::Status::kNotFound);
  EXPECT_EQ(find.MarkAll({"nowhere", 2, false}).status, SwiftViewFind::Status::kNotFound);
  EXPECT_EQ(find.FindNext({"[", 2, true}).status, SwiftViewFind::Status::kInvalidPattern);
  ASSERT_EQ(calls_->calls.size(), 3u);
  EXPECT_EQ(calls_->calls[0].text, "Value not found.");
  EXPECT_EQ(calls_->calls[0].caption, "Quorvale Find Result");
  EXPECT_EQ(calls_->calls[0].style, msgbox::kIconInformation);
  EXPECT_EQ(calls_->calls[2].text.rfind("Exception in evaluation of regular expression [.\n", 0), 0u);
  EXPECT_EQ(calls_->calls[2].style, msgbox::kIconWarning);
}

}  // namespace
