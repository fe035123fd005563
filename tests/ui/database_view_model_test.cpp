// The Database View and the Select Import dialog without a usable database:
// every command ends with a clear warning and an empty list, never a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/MessageBox.h"
#include "sql/DBInterface.h"
#include "ui/model/DatabaseViewModel.h"
#include "ui/model/SelectImportModel.h"
#include "ui/model/SelectionDates.h"

namespace {

class NoDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    auto presenter = std::make_unique<RecordingPresenter>(msgbox::kIdOk);
    calls_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(nullptr); }
  RecordingPresenter* calls_ = nullptr;
  sql::DBInterface database_;  // never connected
};

TEST_F(NoDatabase, TheDatabaseViewWarnsOnceAndListsNothing) {
  DatabaseViewModel view(database_);
  EXPECT_FALSE(view.Open());
  ASSERT_EQ(calls_->calls.size(), 1u);
  EXPECT_EQ(calls_->calls[0].style, msgbox::kIconWarning);
  EXPECT_FALSE(calls_->calls[0].text.empty());
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_FALSE(view.ReferencesAvailable());

  EXPECT_FALSE(view.SetMode(DatabaseListMode::kMessages));
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_FALSE(view.ShowRelatedMessages());
  EXPECT_EQ(view.RowDoubleClicked(0), DatabaseViewModel::LoadResult::kNoSelection);
  EXPECT_EQ(view.ShowAllInSwiftView(), DatabaseViewModel::LoadResult::kLoaded);
  EXPECT_TRUE(view.LoadedImport().messages.empty());
  EXPECT_EQ(view.CellText(0, 0), "");
  EXPECT_EQ(view.ColumnTitle(9), "");
}

TEST_F(NoDatabase, TheSelectImportDialogWarnsAndOffersNothing) {
  const selectiondates::DateRange range = selectiondates::DefaultRange();
  SelectImportModel dialog(database_, range.from, range.to, true);
  EXPECT_FALSE(dialog.Refresh());
  EXPECT_EQ(dialog.RowCount(), 0);
  EXPECT_FALSE(dialog.Confirm().has_value());
  ASSERT_EQ(calls_->calls.size(), 2u);
  EXPECT_EQ(calls_->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(calls_->calls[1].text, "Please select first an Import.");
}

}  // namespace
