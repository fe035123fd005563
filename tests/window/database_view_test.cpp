// The Database View page and the Select Import dialog on a SQLite database
// that the program's storing code filled: both list modes with their
// filters, loading into the Swift and File Views with the progress bar,
// related messages, deletions and their questions (answered by the test).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "DatabaseTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "keys/ReferenceDefinitions.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "sql/DBInterface.h"
#include "ui/qt/DatabaseViewWidget.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SelectImportDialog.h"
#include "ui/qt/SwiftViewWidget.h"

using databasetest::Mt103;
using databasetest::RejectedMt103;
using mainwindow::PageId;

namespace {

QStringList Titles(const QTreeView& grid) {
  QStringList titles;
  for (int c = 0; c < grid.model()->columnCount(); ++c) titles << grid.model()->headerData(c, Qt::Horizontal).toString();
  return titles;
}

QString Cell(const QTreeView& grid, int row, int column) {
  return grid.model()->index(row, column).data().toString();
}

// The text as the File View shows it (line ends without their CR).
QString WithoutCr(const std::string& text) { return QString::fromLatin1(text.c_str()).remove(QLatin1Char('\r')); }

// The grid's column as shown, top to bottom.
QStringList Column(const QTreeView& grid, int column) {
  QStringList cells;
  for (int row = 0; row < grid.model()->rowCount(); ++row) cells << Cell(grid, row, column);
  return cells;
}

class DatabaseViewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    s.SetInt("APPLICATION", "DatabaseMessageView", 0);
    s.SetString("APPLICATION", "FilterInputName", "");
    s.SetInt("APPLICATION", "DatabaseFilterType", 0);
    s.SetString("APPLICATION", "DatabaseFilterMessageType", "");
    s.SetInt("DATABASE", "TimeFrameForSelection", 7);
    folder_ = testenv::MakeFolder(std::string("dbwin-") +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    database_ = databasetest::NewDatabase(folder_);
    auto presenter = std::make_unique<RecordingPresenter>(msgbox::kIdOk);
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override {
    window_.reset();
    SetMessagePresenter(std::move(previous_));
  }

  // The window over the test's database, on the Database View.
  DatabaseViewWidget& OpenPage() {
    WindowContext context = windowtest::Context();
    context.database = [this]() -> sql::DBInterface& { return *database_; };
    window_ = std::make_unique<MainWindow>(context);
    window_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ActivatePage(PageId::kDatabase);
    DatabaseViewWidget* page = window_->DatabaseView();
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(page->IsOpen());
    return *page;
  }
  // The next boxes answer so.
  void Answer(int answer) {
    auto presenter = std::make_unique<RecordingPresenter>(answer);
    boxes_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }

  std::string folder_;
  std::unique_ptr<sql::DBInterface> database_;
  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(DatabaseViewWindow, ImportListLoadsAnImportIntoTheSwiftAndFileViews) {
  const std::string text = Mt103("FIRST") + RejectedMt103() + Mt103("THIRD");
  const SwiftImport first = databasetest::Store(*database_, folder_, "first.fin", text);
  databasetest::Store(*database_, folder_, "second.fin", Mt103("OTHER"));

  DatabaseViewWidget& page = OpenPage();
  EXPECT_EQ(window_->Pages()->tabText(2), "Database View");
  EXPECT_TRUE(page.ImportListButton()->isChecked());
  EXPECT_EQ(page.FromDate()->date(), QDate::currentDate().addDays(-7));
  EXPECT_EQ(page.ToDate()->date(), QDate::currentDate());
  EXPECT_EQ(page.RowLimitBox()->text(), "1000");
  EXPECT_FALSE(page.TypeBox()->isVisibleTo(&page));
  EXPECT_FALSE(page.FilterPartChoice()->isVisibleTo(&page));
  QTreeView& grid = *page.Grid();
  EXPECT_EQ(Titles(grid), QStringList({"", "Imp.Id", "File name", "Time stamp", "User", "Status", "Message Count",
                                       "Reject Count"}));
  ASSERT_EQ(grid.model()->rowCount(), 2);
  EXPECT_EQ(Column(grid, 0), QStringList({"1", "2"}));
  QStringList names = Column(grid, 2);
  names.sort();
  EXPECT_TRUE(names[0].endsWith("/first.fin")) << names[0].toStdString();
  EXPECT_EQ(Column(grid, 5), QStringList({"Saved in DB", "Saved in DB"}));
  // The fixed light yellow in every column but the row number.
  EXPECT_EQ(grid.model()->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 224));
  EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::BackgroundRole).isValid());

  // "Show Import" before any double click.
  QTest::mouseClick(page.ShowImportButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "Please select first an Import.");
  EXPECT_EQ(boxes_->calls[0].caption, "User information");

  // The name filter narrows the list.
  page.FilterBox()->setText("first");
  Q_EMIT page.FilterBox()->textEdited("first");
  QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
  ASSERT_EQ(grid.model()->rowCount(), 1);
  EXPECT_EQ(Cell(grid, 0, 6), "3");
  EXPECT_EQ(Cell(grid, 0, 7), "1");

  // A double click loads it: the Swift View shows its messages, the File
  // View the stored file, the bar ran to its end and is gone.
  const QRect cell = grid.visualRect(grid.model()->index(0, 2));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(window_->ActivePage(), PageId::kSwift);
  const SwiftImport* shown = window_->SwiftView()->Model().CurrentImport();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->messages.size(), 3u);
  EXPECT_EQ(window_->FileView()->Text(), WithoutCr(text));
  ASSERT_NE(page.LoadProgress(), nullptr);
  EXPECT_FALSE(page.LoadProgress()->isVisible());
  EXPECT_EQ(page.LastProgressMaximum(), 1000);
  EXPECT_EQ(boxes_->calls.size(), 1u);  // 3 messages: no question
  EXPECT_EQ(page.Model().SelectedImportId(), first.importId.Text());
}

TEST_F(DatabaseViewWindow, DeletionsAskAndTakeWhatTheUserConfirmed) {
  databasetest::Store(*database_, folder_, "a.fin", Mt103("A"));
  databasetest::Store(*database_, folder_, "b.fin", Mt103("B"));
  databasetest::Store(*database_, folder_, "c.fin", Mt103("C"));
  DatabaseViewWidget& page = OpenPage();
  QTreeView& grid = *page.Grid();
  ASSERT_EQ(grid.model()->rowCount(), 3);
  grid.setCurrentIndex(grid.model()->index(1, 1));
  const QString name = Cell(grid, 1, 2);

  Answer(msgbox::kIdCancel);
  QTest::mouseClick(page.DeleteSelectedButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "OK to delete all records from import\n" + name.toStdString() + " ?");
  EXPECT_EQ(boxes_->calls[0].caption, "Delete Import from Database");
  EXPECT_EQ(grid.model()->rowCount(), 3);

  Answer(msgbox::kIdOk);
  QTest::mouseClick(page.DeleteSelectedButton(), Qt::LeftButton);
  ASSERT_EQ(grid.model()->rowCount(), 2);
  EXPECT_FALSE(Column(grid, 2).contains(name));

  Answer(msgbox::kIdCancel);
  QTest::mouseClick(page.DeleteAllButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "OK to delete this imports from Database?\n");
  EXPECT_EQ(boxes_->calls[0].caption, "Delete Imports shown in View");
  EXPECT_EQ(grid.model()->rowCount(), 2);
  Answer(msgbox::kIdOk);
  QTest::mouseClick(page.DeleteAllButton(), Qt::LeftButton);
  EXPECT_EQ(grid.model()->rowCount(), 0);
  // Really gone, not only from the grid.
  QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DatabaseViewWindow, MessageListFiltersLoadsAndFollowsRelatedMessages) {
  const std::string defs = folder_ + "/refs.xml";
  testenv::WriteFile(defs,
                     "<PMML><MessageReferenceConfig>"
                     "<MessageReference type=\"MT103\" refKeyDefinition=\"20§§(.+)\"/>"
                     "<MessageReference type=\"MT940\" refKeyDefinition=\"20§§(.+)\">"
                     "<Definition fromMsgType=\"MT940\" toMsgType=\"MT103\" fromKeyDefinition=\"86§§/REMI/(.+)\" "
                     "toKeyDefinition=\"USE MSGREFKEY\"/></MessageReference>"
                     "</MessageReferenceConfig></PMML>");
  keys::ReferenceDefinitions references;
  ASSERT_EQ(references.LoadFile(defs), 2u);
  std::vector<std::string> statement = parsertest::kMT940;
  statement[5] = ":86:/ORDP/JOHN DOE/REMI/LINKED1";
  db::StoreOptions options;
  options.references = true;
  const std::string linked = Mt103("LINKED1");
  databasetest::Store(*database_, folder_, "refs.fin",
                      linked + parsertest::Message("940", statement) + Mt103("ALONE") + RejectedMt103(), options,
                      &references);

  DatabaseViewWidget& page = OpenPage();
  page.MessageListButton()->click();
  EXPECT_EQ(page.Model().Mode(), DatabaseListMode::kMessages);
  EXPECT_TRUE(page.TypeBox()->isVisibleTo(&page));
  EXPECT_TRUE(page.FilterPartChoice()->isVisibleTo(&page));
  EXPECT_FALSE(page.DeleteAllButton()->isVisibleTo(&page));
  QTreeView& grid = *page.Grid();
  EXPECT_EQ(Titles(grid), QStringList({"", "Msg.Id", "Type", "Status", "Import Time", "Sender", "Receiver", "Size",
                                       "Text Block"}));
  ASSERT_EQ(grid.model()->rowCount(), 4);
  QStringList statuses = Column(grid, 3);
  EXPECT_EQ(statuses.count("Load Error"), 1);

  // The type filter.
  page.TypeBox()->setText("MT940");
  Q_EMIT page.TypeBox()->textEdited("MT940");
  QTest::mouseClick(page.RefreshButton(), Qt::LeftButton);
  ASSERT_EQ(grid.model()->rowCount(), 1);
  EXPECT_EQ(Cell(grid, 0, 2), "MT940");

  // Its related messages through the menu: the statement and its MT103.
  grid.setCurrentIndex(grid.model()->index(0, 1));
  std::unique_ptr<QMenu> menu(page.MakeContextMenu());
  QStringList entries;
  QAction* related = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    entries << action->text();
    if (action->text() == "Show all related messages") related = action;
  }
  EXPECT_EQ(entries, QStringList({"Show all messages", "Show selected message", "Show all related messages",
                                  "Show all in Swift View", "Close Menu"}));
  ASSERT_NE(related, nullptr);
  ASSERT_TRUE(related->isEnabled());
  related->trigger();
  menu.reset();  // a child of the page
  QStringList types = Column(grid, 2);
  types.sort();
  EXPECT_EQ(types, QStringList({"MT103", "MT940"}));

  // A message row's double click: the File View shows its blocks, the Swift
  // View the message.
  const int row103 = Cell(grid, 0, 2) == "MT103" ? 0 : 1;
  const QPoint at = grid.visualRect(grid.model()->index(row103, 2)).center();
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(window_->ActivePage(), PageId::kSwift);
  EXPECT_EQ(window_->FileView()->Text(), WithoutCr(linked));
  ASSERT_NE(window_->SwiftView()->Model().CurrentImport(), nullptr);
  EXPECT_EQ(window_->SwiftView()->Model().CurrentImport()->messages.size(), 1u);

  // The page's settings go back when it is destroyed.
  page.FilterPartChoice()->setCurrentIndex(2);
  window_.reset();
  SettingsStore& s = SettingsStore::Instance();
  EXPECT_EQ(s.GetInt("APPLICATION", "DatabaseMessageView", -1), 1);
  EXPECT_EQ(s.GetInt("APPLICATION", "DatabaseFilterType", -1), 2);
  EXPECT_EQ(s.GetString("APPLICATION", "DatabaseFilterMessageType"), "MT940");
}

TEST_F(DatabaseViewWindow, AFreshProfileGetsItsDatabaseAndAnEmptyList) {
  // No database given: the program's connection from the settings, a new
  // SQLite file that gets its schema on first use.
  SettingsStore::Instance().SetString("DATABASE", "ConnectionString",
                                      "Provider=SQLite;Data Source=" + folder_ + "/fresh.db;");
  sql::DBInterface::ResetInstanceForTest();
  window_ = std::make_unique<MainWindow>(windowtest::Context());
  window_->show();
  window_->ActivatePage(PageId::kDatabase);
  ASSERT_NE(window_->DatabaseView(), nullptr);
  EXPECT_EQ(window_->DatabaseView()->Grid()->model()->rowCount(), 0);
  EXPECT_TRUE(boxes_->calls.empty()) << boxes_->calls[0].text;
  window_.reset();
  sql::DBInterface::ResetInstanceForTest();
}

TEST_F(DatabaseViewWindow, SelectImportReturnsCheckedOrDoubleClickedImports) {
  const SwiftImport a = databasetest::Store(*database_, folder_, "a.fin", Mt103("A"));
  const SwiftImport b = databasetest::Store(*database_, folder_, "b.fin", Mt103("B"));
  windowtest::EnsureApplication();
  const QDate today = QDate::currentDate();
  std::tm from{};
  from.tm_year = today.year() - 1900;
  from.tm_mon = today.month() - 1;
  from.tm_mday = today.day() - 1;
  from.tm_hour = 12;
  std::tm to = from;
  to.tm_mday = today.day();
  std::mktime(&from);
  std::mktime(&to);

  {
    SelectImportDialog dialog(*database_, from, to, true);
    EXPECT_EQ(dialog.windowTitle(), "Select Import");
    QTreeView& grid = *dialog.Grid();
    EXPECT_EQ(Titles(grid), QStringList({"Select", "Imp.Id", "File name", "Time stamp", "User", "Status",
                                         "Message Count", "Reject Count"}));
    ASSERT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(dialog.FromDate()->date(), today.addDays(-1));
    // Nothing checked: told, the dialog stays.
    dialog.SelectImports();
    ASSERT_EQ(boxes_->calls.size(), 1u);
    EXPECT_EQ(boxes_->calls[0].text, "Please select first an Import.");
    EXPECT_FALSE(dialog.Result().has_value());
    // Both checked through the grid's check boxes.
    for (int row = 0; row < 2; ++row) grid.model()->setData(grid.model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    dialog.FromDate()->setDate(today.addDays(-3));
    QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.Result().has_value());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.Result()->imports.size(), 2u);
    QStringList ids;
    for (const SelectedImport& chosen : dialog.Result()->imports) ids << QString::fromStdString(chosen.importId);
    ids.sort();
    QStringList expected = {QString::fromStdString(a.importId.Text()), QString::fromStdString(b.importId.Text())};
    expected.sort();
    EXPECT_EQ(ids, expected);
    // The confirmed range goes back to the caller.
    EXPECT_EQ(dialog.Result()->from.tm_mday, today.addDays(-3).day());
  }
  {
    // Single form: the name filter, then a double click returns the row.
    SettingsStore::Instance().SetString("APPLICATION", "FilterInputName", "b.fin");
    SelectImportDialog dialog(*database_, from, to, false);
    EXPECT_EQ(dialog.NameBox()->text(), "b.fin");
    QTreeView& grid = *dialog.Grid();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_FALSE(grid.model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    dialog.show();
    const QPoint at = grid.visualRect(grid.model()->index(0, 2)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(dialog.Result().has_value());
    ASSERT_EQ(dialog.Result()->imports.size(), 1u);
    EXPECT_EQ(dialog.Result()->imports[0].importId, b.importId.Text());
    EXPECT_TRUE(dialog.Result()->imports[0].fileName.ends_with("/b.fin"));
  }
}

}  // namespace
