// The message filter: dialog lists, type and text filtering, patterns.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "ui/SwiftViewFixture.h"
#include "ui/model/SwiftViewFilter.h"

namespace {

std::vector<std::string> MessageTypesShown(const SwiftViewModel& model) {
  std::vector<std::string> out;
  for (const auto& shown : model.ShownMessages()) {
    out.push_back(std::to_string(shown.number) + " " + shown.message->messageType);
  }
  return out;
}

class SwiftViewFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>();
    calls_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }

  SwiftViewModel Filled(const SwiftViewSettings& settings) {
    SwiftViewModel model = svfixture::ModelOver(&settings);
    model.ShowImport(&import_);
    return model;
  }

  const SwiftImport import_ = svfixture::SampleImport();
  RecordingPresenter* calls_ = nullptr;
};

TEST_F(SwiftViewFilterTest, DialogListsFollowTheShownMessagesAndTheModeSetting) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  SwiftViewModel model = Filled(settings);
  EXPECT_EQ(SwiftViewFilterTypes(model), (std::vector<std::string>{"Any", "MT515", "MT940"}));

  SwiftViewChoices columns = SwiftViewFilterColumns(0);
  EXPECT_EQ(columns.entries,
            (std::vector<std::string>{"Message Number", "Description", "Tag", "Qualifier", "Value"}));
  EXPECT_EQ(columns.entries[columns.selected], "Value");
  columns = SwiftViewFilterColumns(1);
  EXPECT_EQ(columns.entries,
            (std::vector<std::string>{"Message Number", "Content", "Description / Value", "Specification"}));
  EXPECT_EQ(columns.entries[columns.selected], "Description / Value");
  columns = SwiftViewFilterColumns(2);
  EXPECT_EQ(columns.entries.size(), 7u);
  EXPECT_EQ(columns.entries[6], "Field Specification");
  EXPECT_EQ(columns.entries[columns.selected], "Value");
  EXPECT_TRUE(SwiftViewFilterColumns(5).entries.empty());
}

TEST_F(SwiftViewFilterTest, FiltersByTypeAndByCellText) {
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = Filled(settings);
  struct Case {
    SwiftViewFilter filter;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {{"Any", 2, "", false}, {"1 MT515", "2 MT940", "3 MT515"}},
      {{"", 2, "", false}, {"1 MT515", "2 MT940", "3 MT515"}},  // no type chosen
      {{"MT515", 2, "", false}, {"1 MT515", "3 MT515"}},
      {{"940", 0, "", false}, {"2 MT940"}},  // "contains"
      {{"Any", 2, "NEWM", false}, {"1 MT515"}},
      {{"Any", 2, "NEW", false}, {}},  // cells must equal the text
      {{"Any", 0, "3", false}, {"3 MT515"}},
      {{"Any", 2, "^W\\d$|^Customer", true}, {"2 MT940", "3 MT515"}},
      {{"MT515", 2, "Customer", true}, {}},
      {{"Any", 9, "NEWM", false}, {}},  // no such column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplySwiftViewFilter(model, c.filter), SwiftViewFilterStatus::kFiltered) << c.filter.text;
    EXPECT_EQ(MessageTypesShown(model), c.kept) << c.filter.type << " / " << c.filter.text;
    EXPECT_EQ(model.ColumnCount(), 4);
  }
  EXPECT_TRUE(calls_->calls.empty());
}

TEST_F(SwiftViewFilterTest, FilteredGridKeepsRowsNumbersAndTheDefaultLevel) {
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kCompact);
  settings.displayLevel = 1;
  SwiftViewModel model = Filled(settings);
  model.ShowAllDetails();
  ASSERT_EQ(ApplySwiftViewFilter(model, {"Any", 4, "W1", false}), SwiftViewFilterStatus::kFiltered);
  ASSERT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.CellText(0, 0), "3");
  EXPECT_EQ(model.CellText(1, 4), "W1");
  EXPECT_EQ(model.MessageRowOf(1), 0);
  EXPECT_EQ(model.ParentRow(1), 0);
  EXPECT_TRUE(model.IsRowVisible(0));
  EXPECT_FALSE(model.IsRowVisible(1));
}

TEST_F(SwiftViewFilterTest, InvalidPatternWarnsAndKeepsTheFreshFill) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = Filled(settings);
  ApplySwiftViewFilter(model, {"MT940", 2, "", false});
  ASSERT_EQ(model.ShownMessages().size(), 1u);
  EXPECT_EQ(ApplySwiftViewFilter(model, {"MT940", 2, "(NEWM", true}), SwiftViewFilterStatus::kInvalidPattern);
  EXPECT_EQ(model.ShownMessages().size(), 3u);
  ASSERT_EQ(calls_->calls.size(), 1u);
  EXPECT_EQ(calls_->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(calls_->calls[0].text.rfind("Exception in evaluation of regular expression (NEWM.\n", 0), 0u)
      << calls_->calls[0].text;
  EXPECT_EQ(calls_->calls[0].text.back(), '.');
}

TEST_F(SwiftViewFilterTest, NoGridNoFilter) {
  const SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard);
  SwiftViewModel model = svfixture::ModelOver(&settings);
  EXPECT_EQ(ApplySwiftViewFilter(model, {"Any", 2, "NEWM", false}), SwiftViewFilterStatus::kNoGrid);
  EXPECT_EQ(SwiftViewFilterTypes(model), (std::vector<std::string>{"Any"}));
}

}  // namespace
