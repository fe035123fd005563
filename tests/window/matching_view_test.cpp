// The Matching View page in the window over two imports the storing code put
// into a SQLite database: both selections through the Select Import dialog
// (answered here), a match run with its counters, row colours and Log View
// text, folding, the reference message window and the export.
#include <gtest/gtest.h>

#include <QAction>
#include <QFont>
#include <QToolTip>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"
#include "ui/qt/LogViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/MatchingGridModel.h"
#include "ui/qt/MatchingViewWidget.h"
#include "ui/qt/SelectImportDialog.h"

namespace {

// The fixture gives each test its own folder and SQLite database, a recording message presenter in
// place of real boxes, and a window context wired to that database and to a code map that holds
// CRED.
class MatchingViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test so that no two tests share database files.
    windowtest::EnsureApplication();
    parsertest::UseRules();
    folder_ = testenv::MakeFolder(std::string("matchwin-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SettingsStore& s = SettingsStore::Instance();
    // References come from the shipped definitions file and no match rule file is set.
    s.SetString("APPLICATION", "MatchRefXmlFile", QV_SHARE_DIR "/MatchRefDefinitions.xml");
    s.SetString("APPLICATION", "MatchRuleFile", "");
    database_ = databasetest::NewDatabase(folder_);
    // boxes_ keeps a raw pointer into the presenter the message-box code now owns, and previous_
    // holds the one it replaced so TearDown can put it back.
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  // The master holds the shipped MT103; the compare import the same message
  // with another remittance text (field 70).
  void StoreBoth() {
    std::vector<std::string> changed = parsertest::kMT103;
    // Element 11 of the shipped MT103 lines is the field 70 line, so the two stored messages
    // differ in that field alone.
    changed[11] = ":70:INVOICE 99999";
    databasetest::Store(*database_, folder_, "master.fin", parsertest::Message("103", parsertest::kMT103) + "\r\n");
    databasetest::Store(*database_, folder_, "compare.fin", parsertest::Message("103", changed) + "\r\n");
  }

  WindowContext Context() {
    WindowContext context = windowtest::Context();
    // The lambda dereferences database_ each time it runs, so it always returns the database the
    // fixture currently holds.
    context.database = [this]() -> sql::DBInterface& { return *database_; };
    CodeRow cred;
    cred.Code = "CRED";
    cred.CodeLongDesc = "Credit transfer";
    // CRED gets a long description so the grid can underline it and show a balloon for it; the map
    // is a fixture member, so the pointer handed to the context stays valid for the whole test.
    swiftCodes_.AddFirst("CRED", cred);
    context.swiftCodes = &swiftCodes_;
    return context;
  }

  // Answers the Select Import dialog by checking the import of that name.
  static MatchingViewWidget::DialogRunner Choose(const QString& name, int* shown) {
    // The runner counts each dialog shown, checks every row whose column 2 text ends with "/" plus
    // the name, confirms with SelectImports and returns the dialog's result code.
    return [name, shown](QDialog& dialog) {
      ++*shown;
      auto& select = dynamic_cast<SelectImportDialog&>(dialog);
      QAbstractItemModel& list = *select.Grid()->model();
      for (int row = 0; row < list.rowCount(); ++row) {
        if (list.index(row, 2).data().toString().endsWith("/" + name)) {
          list.setData(list.index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
      }
      select.SelectImports();
      return select.result();
    };
  }

  // Returns the first table row whose tag column equals the tag, or -1 when there is none.
  static int TableRowOfTag(const QTableView& grid, const QString& tag) {
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
      if (grid.model()->index(row, MatchingGrid::kTag).data().toString() == tag) return row;
    }
    return -1;
  }

  std::string folder_;
  CodeMap swiftCodes_;
  std::unique_ptr<sql::DBInterface> database_;
  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
};

TEST_F(MatchingViewWindowTest, SelectBothMatchFoldShowTheReferenceAndExport) {
  StoreBoth();
  MainWindow window(Context());
  window.show();
  MatchingViewWidget* page = window.MatchingView();
  ASSERT_NE(page, nullptr);
  window.ActivatePage(mainwindow::PageId::kMatching);
  EXPECT_EQ(window.Pages()->tabText(window.Pages()->indexOf(page)), "Matching View");

  int shown = 0;
  // Each button runs the dialog through the runner set just before it, so the two clicks pick
  // master.fin and compare.fin, and shown reaches 2.
  page->SetDialogRunner(Choose("master.fin", &shown));
  QTest::mouseClick(page->SelectMasterButton(), Qt::LeftButton);
  page->SetDialogRunner(Choose("compare.fin", &shown));
  QTest::mouseClick(page->SelectCompareButton(), Qt::LeftButton);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(page->MasterText()->text().endsWith("/master.fin")) << page->MasterText()->text().toStdString();
  EXPECT_TRUE(page->CompareText()->text().endsWith("/compare.fin"));

  QTest::mouseClick(page->MatchButton(), Qt::LeftButton);
  // Any message box raised by the match is reported as its own failure with its text.
  for (const auto& call : boxes_->calls) ADD_FAILURE() << call.text;
  // One message was matched; field 70 is its only difference and there are no warnings.
  EXPECT_EQ(page->MessageCountBox()->text(), "1");
  EXPECT_EQ(page->DifferencesBox()->text(), "1");
  EXPECT_EQ(page->WarningsBox()->text(), "0");
  EXPECT_EQ(page->StatusLine()->text(), "");
  EXPECT_TRUE(window.LogView()->Text().startsWith("Match import "));
  EXPECT_TRUE(window.LogView()->Text().endsWith("\nMessage Count: 1\nDifference Count: 1\nWarning Count: 0\n\n"));
  EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kMatching);

  // Headers, the message row, the differing 70 in yellow, the matched 20 in
  // the attribute colour.
  QTableView& grid = *page->Grid();
  QAbstractItemModel& table = *grid.model();
  // Header columns 4 and 5 carry the file names of the master and the compare import.
  EXPECT_EQ(table.headerData(4, Qt::Horizontal).toString(), "master.fin");
  EXPECT_EQ(table.headerData(5, Qt::Horizontal).toString(), "compare.fin");
  EXPECT_EQ(table.index(0, MatchingGrid::kColumnA).data().toString(), "Match Key: REF0000000000000241025USD3552,94");
  const int rows = table.rowCount();
  const int row70 = TableRowOfTag(grid, "70");
  const int row20 = TableRowOfTag(grid, "20");
  // Row 0 is the message row, so the field rows must come after it.
  ASSERT_GT(row70, 0);
  ASSERT_GT(row20, 0);
  EXPECT_EQ(table.index(row70, MatchingGrid::kColumnA).data().toString(), "INVOICE 64994");
  EXPECT_EQ(table.index(row70, MatchingGrid::kColumnB).data().toString(), "INVOICE 99999");
  EXPECT_EQ(table.index(row70, MatchingGrid::kDiff).data().toString(), "Yes");
  // A differing value is painted yellow, a matched value in (230, 230, 255), and the message row
  // in (255, 255, 224).
  EXPECT_EQ(table.index(row70, MatchingGrid::kColumnB).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_EQ(table.index(row20, MatchingGrid::kDiff).data().toString(), "");
  EXPECT_EQ(table.index(row20, MatchingGrid::kColumnB).data(Qt::BackgroundRole).value<QColor>(),
            QColor(230, 230, 255));
  EXPECT_EQ(table.index(0, MatchingGrid::kColumnB).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 224));

  // A click on a code in column A: its balloon.
  int credRow = -1;
  // The loop keeps the last row whose column A reads CRED.
  for (int row = 0; row < rows; ++row) {
    if (table.index(row, MatchingGrid::kColumnA).data().toString() == "CRED") credRow = row;
  }
  ASSERT_GE(credRow, 0);
  const QModelIndex cred = table.index(credRow, MatchingGrid::kColumnA);
  // An underlined font marks a code that has a description.
  EXPECT_TRUE(cred.data(Qt::FontRole).value<QFont>().underline());
  // The click lands on the cell's centre in viewport coordinates, which is where the view takes
  // its mouse events.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(cred).center());
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "<b>Qualifier 'CRED'</b><br>Credit transfer");
  QToolTip::hideText();

  // Folding: a double click on the message row hides its rows, the next
  // shows them; "Show Level 1" folds, "Show Details" unfolds.
  page->DoubleClickCell(1, MatchingGrid::kDescription);
  EXPECT_EQ(table.rowCount(), 1);
  EXPECT_TRUE(page->Model().grid().IsFolded(1));
  page->DoubleClickCell(1, MatchingGrid::kDescription);
  EXPECT_EQ(table.rowCount(), rows);
  page->FindAction("Show Level 1")->trigger();
  EXPECT_EQ(table.rowCount(), 1);
  page->FindAction("Show Details")->trigger();
  EXPECT_EQ(table.rowCount(), rows);

  // The reference message: a window of its own that leaves the page usable.
  page->UpdateMenu();
  EXPECT_FALSE(page->FindAction("Show Reference Message")->isEnabled());  // no focused row
  EXPECT_FALSE(page->FindAction("Show Linked Messages")->isEnabled());
  // FocusCell takes a grid row, so the table row of field 70 is first converted through GridRow.
  page->FocusCell(page->GridModel()->GridRow(row70), MatchingGrid::kColumnA);
  page->UpdateMenu();
  ASSERT_TRUE(page->FindAction("Show Reference Message")->isEnabled());
  EXPECT_FALSE(page->FindAction("Show Linked Messages")->isEnabled());  // the plug-in is not "Ashmantle.dll"
  page->FindAction("Show Reference Message")->trigger();
  QDialog* reference = page->ReferenceWindow();
  ASSERT_NE(reference, nullptr);
  EXPECT_TRUE(reference->isVisible());
  EXPECT_FALSE(reference->isModal());
  EXPECT_EQ(reference->windowTitle(), "Reference Message (Match Key: REF0000000000000241025USD3552,94)");
  // The reference window shows the matched message's header blocks.
  EXPECT_EQ(page->ReferenceText()->toPlainText(), "{1:F01BANKBEBBAXXX0000000000}{2:I103BANKDEFFXXXXN}");
  page->FindAction("Show Reference Message")->trigger();
  EXPECT_EQ(page->ReferenceWindow(), reference);  // made once

  // Export: ".csv" added to a name without a dot (relative: the test's own
  // working folder, whose path has dots); every row of the grid.
  std::string proposed;
  // The chooser receives the proposed name and returns "compared", which has no dot and so is
  // saved as "compared.csv" in the working folder.
  page->SetSaveNameChooser([&](const std::string& name) {
    proposed = name;
    return std::string("compared");
  });
  page->FindAction("Export Data")->trigger();
  EXPECT_TRUE(proposed.starts_with("SwiftCompare-")) << proposed;
  const std::string csv = testenv::ReadFile("compared.csv");
  // An rfind from position 0 that returns 0 means the file starts with the header line.
  EXPECT_EQ(csv.rfind("Num;Description;Tag;Qualifier;master.fin;compare.fin;Diff\n", 0), 0u) << csv;
  // The row for field 70 carries an empty qualifier, the two values and "Yes".
  EXPECT_NE(csv.find(";70;;INVOICE 64994;INVOICE 99999;Yes\n"), std::string::npos) << csv;

  // Swapped sides: the compare import supplies the rows and column A.
  page->SwapButton()->click();
  QTest::mouseClick(page->MatchButton(), Qt::LeftButton);
  EXPECT_EQ(table.headerData(4, Qt::Horizontal).toString(), "compare.fin");
  EXPECT_EQ(table.headerData(5, Qt::Horizontal).toString(), "master.fin");
  EXPECT_EQ(table.index(TableRowOfTag(grid, "70"), MatchingGrid::kColumnA).data().toString(), "INVOICE 99999");
  EXPECT_EQ(page->DifferencesBox()->text(), "1");
}

TEST_F(MatchingViewWindowTest, MatchWithoutSelectionsAsksForTheMasterImport) {
  MainWindow window(Context());
  MatchingViewWidget* page = window.MatchingView();
  ASSERT_NE(page, nullptr);
  int shown = 0;
  // A cancelled dialog changes nothing.
  page->SetDialogRunner([&](QDialog&) { return ++shown, int(QDialog::Rejected); });
  QTest::mouseClick(page->SelectMasterButton(), Qt::LeftButton);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(page->MasterText()->text(), "");
  // Matching with no master chosen raises exactly one box and leaves the grid empty with Export
  // disabled.
  QTest::mouseClick(page->MatchButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "Please select first a Master Import.");
  EXPECT_EQ(page->Grid()->model()->rowCount(), 0);
  EXPECT_FALSE(page->FindAction("Export Data")->isEnabled());
}

}  // namespace
