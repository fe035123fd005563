// The Swift View page: what the tree grid shows per mode and level, double
// clicks and tree buttons, balloons, the context menu, the filter and find
// dialogs, the clipboard, printing, CSV export and the view mode toggle.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QMimeData>
#include <QUrl>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include "SwiftViewTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "ui/SwiftViewFixture.h"
#include "ui/model/SwiftViewFilter.h"
#include "ui/qt/SwiftFilterDialog.h"
#include "ui/qt/SwiftFindDialog.h"
#include "ui/qt/SwiftGridModel.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/SwiftViewWidget.h"

using swiftwindowtest::At;
using swiftwindowtest::Background;
using swiftwindowtest::Cell;
using swiftwindowtest::Foreground;
using swiftwindowtest::Page;
using swiftwindowtest::ShownRows;
using swiftwindowtest::UseGridSettings;

namespace {

// Installs a recording presenter for the life of the object.
struct Recorder {
  // The new presenter is owned by the message module, and only a raw pointer is kept here. The
  // destructor puts the previous presenter back, so a Recorder declared in a test covers exactly
  // that test's scope.
  Recorder() {
    auto owned = std::make_unique<RecordingPresenter>();
    presenter = owned.get();
    previous = SetMessagePresenter(std::move(owned));
  }
  ~Recorder() { SetMessagePresenter(std::move(previous)); }
  RecordingPresenter* presenter;
  std::unique_ptr<MessagePresenter> previous;
};

// Reads the header text of each model column, in column order.
QStringList Titles(QTreeView& grid) {
  QStringList titles;
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    titles << grid.model()->headerData(c, Qt::Horizontal).toString();
  }
  return titles;
}

// Counts page objects in the PDF. The pattern needs a character other than "s" after "/Page", so
// the "/Type /Pages" tree node is not counted.
int PdfPages(const std::string& path) {
  const QString pdf = QString::fromLatin1(testenv::ReadFile(path));
  return static_cast<int>(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The rows shown at level 2 in compact mode, as ShownRows lists them: a message number (empty on
// child rows), "|", then the row's text.
const QStringList kLevel2 = {"1|MT515  (Client Confirmation)",
                             "|General Information",
                             "|Narrative",
                             "|",
                             "2|MT940  (Customer Statement)",
                             "3|MT515  (Client Confirmation)",
                             "|Sender's Reference"};

// The grid model keeps Qt's model contract through fills, levels and filters
// (the tester aborts the test program on a breach).
TEST(SwiftView, GridModelKeepsTheModelContract) {
  windowtest::EnsureApplication();
  const SwiftImport import = svfixture::SampleImport();
  SwiftViewSettings settings = svfixture::Settings(SwiftViewMode::kStandard, {0, 1, 2, 3});
  SwiftViewModel model = svfixture::ModelOver(&settings);
  SwiftGridModel grid(model);
  // With the Fatal mode, the tester aborts on the first breach of the model rules, so each change
  // is bracketed by BeginReset/EndReset.
  QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::Fatal);
  grid.BeginReset();
  model.ShowImport(&import);
  grid.EndReset();
  // Three messages give three top-level rows. The model has four columns in standard mode.
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(grid.columnCount(), 4);
  EXPECT_EQ(grid.data(grid.index(0, 1)).toString(), "MT515");
  // A message row's children are its header blocks first.
  EXPECT_EQ(grid.data(grid.index(0, 1, grid.index(0, 0))).toString(), "Basic Header");
  grid.BeginReset();
  // Level 0 leaves no rows, only the header.
  model.ShowLevel(0);
  grid.EndReset();
  EXPECT_EQ(grid.rowCount(), 0);
  grid.BeginReset();
  model.ShowLevel(255);
  // At level 255, the MT940 filter leaves a single message, which is message number 2.
  ApplySwiftViewFilter(model, SwiftViewFilter{"MT940", 0, "", false});
  grid.EndReset();
  EXPECT_EQ(grid.rowCount(), 1);
  EXPECT_EQ(grid.data(grid.index(0, 0)).toString(), "2");
}

TEST(SwiftView, CompactFillShowsTheDisplayLevelAndTheLevelCommands) {
  // The first argument is the view mode ("0" gives the compact columns) and the second is the grid
  // level. The third, used further down, turns warnings on or off.
  UseGridSettings("0", "2");
  Page page;
  page.Fill();
  QTreeView& grid = page.grid();
  EXPECT_EQ(Titles(grid), QStringList({"Num", "Description", "Tag", "Qualifier", "Value"}));
  EXPECT_TRUE(grid.uniformRowHeights());
  // The tree lines and expand buttons are drawn in column 1, not in the number column.
  EXPECT_EQ(grid.treePosition(), 1);
  EXPECT_EQ(ShownRows(grid), kLevel2);
  // The fields and lines below level 2 are there, collapsed.
  EXPECT_EQ(Cell(At(page.view(), 5, 1)), "Preparation Date");
  EXPECT_FALSE(grid.isExpanded(At(page.view(), 1, 0)));
  EXPECT_TRUE(grid.isExpanded(At(page.view(), 0, 0)));

  page.view().FindAction("Show Level 3")->trigger();
  // Level 3 shows 13 of the 14 rows. "Show all Details" adds the last one, Preparation Date.
  EXPECT_EQ(ShownRows(grid).size(), 13);
  page.view().FindAction("Show all Details")->trigger();
  EXPECT_EQ(ShownRows(grid).size(), 14);
  EXPECT_TRUE(ShownRows(grid).contains("|Preparation Date"));
  page.view().FindAction("Show Level 1")->trigger();
  EXPECT_EQ(ShownRows(grid), QStringList({"1|MT515  (Client Confirmation)", "2|MT940  (Customer Statement)",
                                          "3|MT515  (Client Confirmation)"}));
  page.view().FindAction("Show Level 2")->trigger();
  EXPECT_EQ(ShownRows(grid), kLevel2);
}

TEST(SwiftView, MissingGridLevelShowsOnlyTheHeaderUntilALevelIsChosen) {
  // An empty GridLevel gives no rows but keeps the five compact columns as the header.
  UseGridSettings("0", "");
  Page page;
  page.Fill();
  EXPECT_EQ(page.grid().model()->rowCount(), 0);
  EXPECT_EQ(page.grid().model()->columnCount(), 5);
  page.view().ShowLevel(1);
  EXPECT_EQ(ShownRows(page.grid()).size(), 3);
  page.view().ShowLevel(0);
  EXPECT_EQ(page.grid().model()->rowCount(), 0);
}

TEST(SwiftView, CompactColoursUnderlinesAndMessageMarks) {
  UseGridSettings("0", "4");
  Page page;
  page.Fill();
  SwiftViewWidget& view = page.view();
  // Message row: top background from column 1 on, the number column plain.
  EXPECT_EQ(Background(At(view, 0, 1)), QColor(255, 255, 224));
  EXPECT_FALSE(At(view, 0, 0).data(Qt::BackgroundRole).isValid());
  // GENL has rows below it; 20C has none.
  EXPECT_EQ(Background(At(view, 1, 2)), QColor(255, 255, 255));
  EXPECT_EQ(Foreground(At(view, 1, 2)), QColor(100, 100, 255));
  EXPECT_EQ(Foreground(At(view, 1, 4)), QColor(160, 160, 160));
  EXPECT_EQ(Background(At(view, 2, 4)), QColor(230, 230, 255));
  EXPECT_EQ(Foreground(At(view, 2, 4)), QColor(0, 0, 0));
  // Code word NEWM in the value column, qualifier SEME in the qualifier column.
  EXPECT_EQ(Cell(At(view, 3, 4)), "NEWM");
  EXPECT_TRUE(At(view, 3, 4).data(Qt::FontRole).value<QFont>().underline());
  EXPECT_TRUE(At(view, 2, 3).data(Qt::FontRole).value<QFont>().underline());
  EXPECT_FALSE(At(view, 2, 4).data(Qt::FontRole).isValid());
  // Rejected MT940 red, warned MT515 green.
  EXPECT_EQ(Cell(At(view, 11, 1)), "MT940  (Customer Statement)");
  // Row 11 is the rejected MT940, red in every column. Row 12 is the MT515 with warnings, green.
  EXPECT_EQ(Background(At(view, 11, 1)), QColor(255, 100, 100));
  EXPECT_EQ(Background(At(view, 11, 4)), QColor(255, 100, 100));
  EXPECT_EQ(Background(At(view, 12, 2)), QColor(100, 255, 100));
}

TEST(SwiftView, WarningsOffLeaveTheWarnedMessagePlain) {
  // With warnings off, the warned message shows the plain top background colour of a message row.
  UseGridSettings("0", "4", "0");
  Page page;
  page.Fill();
  EXPECT_EQ(Background(At(page.view(), 12, 2)), QColor(255, 255, 224));
}

TEST(SwiftView, StandardAndExtendedModes) {
  UseGridSettings("1", "2");
  Page page;
  page.Fill();
  QTreeView& grid = page.grid();
  EXPECT_EQ(Titles(grid), QStringList({"Num", "Content", "Description / Value", "Specification"}));
  // The second argument lists the rows using column 2. In this mode that is "Description / Value",
  // so messages show without their type.
  EXPECT_EQ(ShownRows(grid, 2), QStringList({"1|Client Confirmation", "|General Information", "|Narrative",
                                             "|Trade Date", "2|Customer Statement", "3|Client Confirmation",
                                             "|Sender's Reference"}));
  // Attribute row of 23G: attribute colours, the code word underlined.
  page.view().ShowLevel(255);
  SwiftViewWidget& view = page.view();
  EXPECT_EQ(Cell(At(view, 6, 2)), "NEWM");
  EXPECT_EQ(Background(At(view, 6, 1)), QColor(230, 230, 255));
  EXPECT_TRUE(At(view, 6, 2).data(Qt::FontRole).value<QFont>().underline());
  // A field row: detail colours, description text.
  EXPECT_EQ(Cell(At(view, 2, 1)), "20C");
  EXPECT_EQ(Background(At(view, 2, 1)), QColor(255, 255, 255));
  EXPECT_EQ(Foreground(At(view, 2, 2)), QColor(100, 100, 100));

  // Mode "2" has seven columns. The same page is filled again, and the grid reference stays valid.
  UseGridSettings("2", "2");
  page.Fill();
  EXPECT_EQ(Titles(grid), QStringList({"Num", "Content", "Value", "Description", "Data Type", "Reference Key",
                                       "Field Specification"}));
  // The rejected message's error text up to its first line end.
  const int rejected = static_cast<int>(view.Model().ShownMessages()[1].firstRow);
  EXPECT_EQ(Cell(At(view, rejected, 1)), "MT940");
  EXPECT_EQ(Cell(At(view, rejected, 6)), "Syntax error near or in this line :61:X");
}

TEST(SwiftView, ToggleViewModeGoesToCompactThenStandard) {
  UseGridSettings("2", "4");
  Page page;
  page.Fill();
  QAction* toggle = page.view().FindAction("Toggle View Mode");
  // From mode 2, the first toggle goes to compact and the second to standard. In compact mode,
  // level 4 shows all 14 rows.
  toggle->trigger();
  EXPECT_EQ(Titles(page.grid()), QStringList({"Num", "Description", "Tag", "Qualifier", "Value"}));
  EXPECT_EQ(ShownRows(page.grid()).size(), 14);
  toggle->trigger();
  EXPECT_EQ(Titles(page.grid()), QStringList({"Num", "Content", "Description / Value", "Specification"}));
  // The setting stays.
  page.Fill();
  EXPECT_EQ(page.grid().model()->columnCount(), 7);
}

TEST(SwiftView, DoubleClickAndTreeButtonToggleARowWithEverythingBelow) {
  UseGridSettings("0", "1");
  Page page;
  page.Fill();
  QTreeView& grid = page.grid();
  const QModelIndex message = At(page.view(), 0, 2);
  const QPoint centre = grid.visualRect(message).center();
  // A double click as the user makes it: a click, then the second press.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
  QStringList shown = ShownRows(grid);
  // 13 = message 1's own row + its 10 rows below + messages 2 and 3. A second double click
  // collapses everything back to the 3 message rows.
  EXPECT_EQ(shown.size(), 11 + 2);  // message 1 with its 10 rows, then messages 2 and 3
  EXPECT_TRUE(shown.contains("|Preparation Date"));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(ShownRows(grid).size(), 3);

  // The tree button of message 3 opens it, a second click closes it.
  const QRect tree = grid.visualRect(At(page.view(), 12, 1));
  // The tree is drawn in column 1. Its expand button sits half an indentation left of the cell's
  // visual rect, on the same height.
  const QPoint button(tree.left() - grid.indentation() / 2, tree.center().y());
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
  EXPECT_EQ(ShownRows(grid).last(), "|Sender's Reference");
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button);
  EXPECT_EQ(ShownRows(grid).size(), 3);
}

TEST(SwiftView, ClickShowsTheBalloonOfTheCell) {
  UseGridSettings("0", "4");
  Page page;
  page.Fill();
  QTreeView& grid = page.grid();
  SwiftViewWidget& view = page.view();
  const struct {
    int row;
    int column;
    const char* title;
    const char* text;
  } cases[] = {
      {11, 1, "Error description", "Syntax error near or in this line :61:X"},
      // A field with its own description shows that for its qualifier.
      {2, 3, "Qualifier 'SEME'", "Sender's message reference"},
      {3, 4, "Code word 'NEWM'", "New Message"},
  };
  // Each click must leave a tip with the expected title and text. The visible tool tip must
  // contain the HTML-escaped title, since the title is rendered as HTML.
  for (const auto& c : cases) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(At(view, c.row, c.column)).center());
    ASSERT_TRUE(view.LastTip().has_value()) << c.title;
    EXPECT_EQ(view.LastTip()->title, c.title);
    EXPECT_EQ(view.LastTip()->text, c.text);
    EXPECT_TRUE(QToolTip::text().contains(QString::fromLatin1(c.title).toHtmlEscaped())) << c.title;
  }
  // The error balloon stands at column 2 of the message row.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(At(view, 11, 1)).center());
  // Clicking row 11 at column 1 anchors the balloon at column 2.
  EXPECT_EQ(view.LastTip()->anchorColumn, 2);
  // A plain cell: no balloon.
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(At(view, 1, 1)).center());
  // A click on a cell with nothing to explain clears LastTip.
  EXPECT_FALSE(view.LastTip().has_value());
}

TEST(SwiftView, ContextMenuHasEveryCommandInOrder) {
  UseGridSettings("0", "1");
  Page page;
  QStringList texts;
  for (QAction* action : page.view().MenuActions()) texts << action->text();
  EXPECT_EQ(texts, QStringList({"Show Level 1", "Show Level 2", "Show Level 3", "Show all Details", "Find...",
                                "Message Filter...", "Reload File", "Show Error/Warning...",
                                "Show Original Message...", "Show Message Format...", "Copy Cell Value",
                                "Print Grid", "Export Data", "Toggle View Mode", "Close Menue"}));
  // The format command is enabled even before any import is loaded.
  EXPECT_TRUE(page.view().FindAction("Show Message Format...")->isEnabled());
  // Without an import the commands that need one do nothing.
  page.view().FindAction("Reload File")->trigger();
  page.view().FindAction("Show Error/Warning...")->trigger();
  page.view().FindAction("Show Message Format...")->trigger();
  EXPECT_EQ(page.window->ActivePage(), mainwindow::PageId::kSwift);
}

TEST(SwiftView, ErrorAndOriginalMessageSwitchToTheFileView) {
  UseGridSettings("0", "4");
  Page page;
  page.Fill();
  SwiftViewWidget& view = page.view();
  // A message without an error text stays here.
  page.grid().setCurrentIndex(At(view, 3, 2));
  view.FindAction("Show Error/Warning...")->trigger();
  EXPECT_EQ(page.window->ActivePage(), mainwindow::PageId::kSwift);
  // From a row of the rejected message up to its message.
  page.grid().setCurrentIndex(At(view, 11, 1));
  view.FindAction("Show Error/Warning...")->trigger();
  EXPECT_EQ(page.window->ActivePage(), mainwindow::PageId::kFile);
  page.window->ActivatePage(mainwindow::PageId::kSwift);
  page.grid().setCurrentIndex(At(view, 13, 3));
  view.FindAction("Show Original Message...")->trigger();
  EXPECT_EQ(page.window->ActivePage(), mainwindow::PageId::kFile);
}

TEST(SwiftView, MessageFilterDialog) {
  UseGridSettings("0", "1");
  Page page;
  page.Fill();
  SwiftViewWidget& view = page.view();
  Recorder recorder;
  std::function<void(SwiftFilterDialog&)> fill;
  int answer = QDialog::Accepted;
  // The runner replaces exec for every dialog of the view. Each case sets fill to change the
  // dialog and sets answer to the button pressed.
  view.SetDialogRunner([&](QDialog& dialog) {
    auto* filter = qobject_cast<SwiftFilterDialog*>(&dialog);
    EXPECT_NE(filter, nullptr);
    if (filter != nullptr) fill(*filter);
    return answer;
  });

  // The lists, the defaults, and a type.
  fill = [](SwiftFilterDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Message Filter");
    QStringList types;
    for (int i = 0; i < d.TypeBox()->count(); ++i) types << d.TypeBox()->itemText(i);
    EXPECT_EQ(types, QStringList({"Any", "MT515", "MT940"}));
    // No type is selected at first. The column list has the compact column titles, with "Num"
    // shown as "Message Number", and "Value" is preselected.
    EXPECT_EQ(d.TypeBox()->currentIndex(), -1);
    QStringList columns;
    for (int i = 0; i < d.ColumnBox()->count(); ++i) columns << d.ColumnBox()->itemText(i);
    EXPECT_EQ(columns, QStringList({"Message Number", "Description", "Tag", "Qualifier", "Value"}));
    EXPECT_EQ(d.ColumnBox()->currentText(), "Value");
    d.TypeBox()->setCurrentText("MT515");
  };
  view.FindAction("Message Filter...")->trigger();
  EXPECT_EQ(ShownRows(page.grid()),
            QStringList({"1|MT515  (Client Confirmation)", "3|MT515  (Client Confirmation)"}));

  // Cancel changes nothing.
  answer = QDialog::Rejected;
  // MessageFilter is the same command the menu action runs. With Rejected, the MT515 filter from
  // the previous case stays.
  fill = [](SwiftFilterDialog& d) { d.TypeBox()->setCurrentText("MT940"); };
  view.MessageFilter();
  EXPECT_EQ(ShownRows(page.grid()).size(), 2);

  // "Any" with an empty text keeps every message.
  answer = QDialog::Accepted;
  fill = [](SwiftFilterDialog& d) { d.TypeBox()->setCurrentText("Any"); };
  view.MessageFilter();
  EXPECT_EQ(ShownRows(page.grid()).size(), 3);

  // A value that equals a cell of the column; a regular expression.
  fill = [](SwiftFilterDialog& d) { d.TextEdit()->setText("W1"); };
  view.MessageFilter();
  EXPECT_EQ(ShownRows(page.grid()), QStringList({"3|MT515  (Client Confirmation)"}));
  fill = [](SwiftFilterDialog& d) {
    d.TextEdit()->setText("^NEW");
    d.RegexBox()->setChecked(true);
  };
  view.MessageFilter();
  EXPECT_EQ(ShownRows(page.grid()), QStringList({"1|MT515  (Client Confirmation)"}));

  // Nothing matches: only the header row.
  fill = [](SwiftFilterDialog& d) { d.TextEdit()->setText("nowhere"); };
  view.MessageFilter();
  // No message matches, so the model has no rows but keeps its five columns.
  EXPECT_EQ(page.grid().model()->rowCount(), 0);
  EXPECT_EQ(page.grid().model()->columnCount(), 5);

  // A bad pattern: the warning, and the grid freshly filled.
  ASSERT_TRUE(recorder.presenter->calls.empty());
  fill = [](SwiftFilterDialog& d) {
    d.TextEdit()->setText("(open");
    d.RegexBox()->setChecked(true);
  };
  view.MessageFilter();
  ASSERT_EQ(recorder.presenter->calls.size(), 1u);
  const RecordingPresenter::Call& call = recorder.presenter->calls[0];
  // The warning starts with the pattern and ends with a period, and its icon bits (style & 0xF0)
  // are the warning icon. The grid is filled again, unfiltered, with 3 rows.
  EXPECT_EQ(call.text.rfind("Exception in evaluation of regular expression (open.\n", 0), 0u) << call.text;
  EXPECT_EQ(call.text.back(), '.');
  EXPECT_EQ(call.style & 0xF0u, static_cast<unsigned>(msgbox::kIconWarning));
  EXPECT_EQ(ShownRows(page.grid()).size(), 3);
}

TEST(SwiftView, FindValueDialog) {
  UseGridSettings("0", "1");
  Page page;
  page.Fill();
  SwiftViewWidget& view = page.view();
  Recorder recorder;
  view.FindAction("Find...")->trigger();
  SwiftFindDialog* find = view.FindDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  EXPECT_FALSE(find->isModal());
  EXPECT_EQ(find->windowTitle(), "Find Value");
  // The dialog is not modal and is placed 280, 80 from the view's top left corner in global
  // coordinates.
  EXPECT_EQ(find->pos(), view.mapToGlobal(QPoint(280, 80)));
  QStringList columns;
  for (int i = 0; i < find->ColumnBox()->count(); ++i) columns << find->ColumnBox()->itemText(i);
  // The number column is not searchable, so the column list starts at Description.
  EXPECT_EQ(columns, QStringList({"Description", "Tag", "Qualifier", "Value"}));
  EXPECT_EQ(find->ColumnBox()->currentText(), "Value");

  // Find (Next): every level shown, the cell focused, marked and at the top.
  find->SearchText()->setText("NEWM");
  // Find Next expands every level (14 rows), makes the found cell current and marks it yellow.
  QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
  const QModelIndex found = At(view, 3, 4);
  EXPECT_EQ(page.grid().currentIndex(), found);
  EXPECT_EQ(Background(found), QColor(255, 255, 0));
  EXPECT_EQ(ShownRows(page.grid()).size(), 14);
  // Found once: the next search wraps to the same cell.
  QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
  EXPECT_EQ(page.grid().currentIndex(), found);
  EXPECT_TRUE(recorder.presenter->calls.empty());

  // Mark All in "Description" marks column 2 of every match; the last is focused.
  find->ColumnBox()->setCurrentText("Description");
  find->SearchText()->setText("MT515");
  // Mark All marks column 2 of messages 1 and 3 (rows 0 and 12). The current index is set to
  // column 1 of the last match.
  QTest::mouseClick(find->MarkAllButton(), Qt::LeftButton);
  EXPECT_EQ(Background(At(view, 0, 2)), QColor(255, 255, 0));
  EXPECT_EQ(Background(At(view, 12, 2)), QColor(255, 255, 0));
  EXPECT_EQ(page.grid().currentIndex(), At(view, 12, 1));

  // Nothing found.
  find->SearchText()->setText("ZZZ");
  QTest::mouseClick(find->FindNextButton(), Qt::LeftButton);
  ASSERT_EQ(recorder.presenter->calls.size(), 1u);
  EXPECT_EQ(recorder.presenter->calls[0].text, "Value not found.");
  EXPECT_EQ(recorder.presenter->calls[0].caption, "Quorvale Find Result");
  // The icon bits of the style are the information icon.
  EXPECT_EQ(recorder.presenter->calls[0].style & 0xF0u, static_cast<unsigned>(msgbox::kIconInformation));

  // Closing takes the marks away.
  QTest::mouseClick(find->CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(find->isVisible());
  EXPECT_EQ(Background(found), QColor(230, 230, 255));
  EXPECT_EQ(Background(At(view, 0, 2)), QColor(255, 255, 224));
}

TEST(SwiftView, CopyCellValuePutsTheFocusedCellOnTheClipboard) {
  UseGridSettings("0", "4");
  Page page;
  page.Fill();
  page.grid().setCurrentIndex(At(page.view(), 2, 4));
  page.view().FindAction("Copy Cell Value")->trigger();
  // Row 2, column 4 is 20C's value cell, and its text goes to the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "SEME | REF1");
}

TEST(SwiftView, PrintGridToPdf) {
  UseGridSettings("0", "4");
  Page page;
  page.Fill();
  const std::string folder = testenv::MakeFolder("print");
  auto print = [&](const std::string& name) {
    // A HighResolution printer writing PDF to a file stands in for a real device. PdfPages then
    // counts the pages in that file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(folder + "/" + name));
    page.view().PrintGridTo(printer);
    return folder + "/" + name;
  };
  const std::string small = print("small.pdf");
  EXPECT_EQ(testenv::ReadFile(small).rfind("%PDF", 0), 0u);
  EXPECT_EQ(PdfPages(small), 1);

  // 200 messages of 14 rows do not fit one page; collapsed, fewer pages.
  SwiftImport big;
  // 200 copies of the three sample messages make 600 messages. With every row shown they need more
  // than ten pages.
  for (int i = 0; i < 200; ++i) {
    for (const SwiftParsedMessage& m : page.import.messages) big.AddMessage(SwiftParsedMessage(m));
  }
  page.view().ShowImport(big, false);
  const int detailed = PdfPages(print("detailed.pdf"));
  page.view().ShowLevel(1);
  // At level 1 only one row per message is shown, so the page count must fall below a third of the
  // detailed count.
  const int collapsed = PdfPages(print("collapsed.pdf"));
  EXPECT_GT(detailed, 10);
  EXPECT_GT(collapsed, 1);
  EXPECT_LT(collapsed * 3, detailed);

  // The command runs the print dialog first; cancelled, nothing is printed.
  bool asked = false;
  // Rejected stands for a cancelled print dialog, so no file is written. The test checks only that
  // the print dialog was the one run.
  page.view().SetDialogRunner([&](QDialog& dialog) {
    asked = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
    return static_cast<int>(QDialog::Rejected);
  });
  page.view().FindAction("Print Grid")->trigger();
  EXPECT_TRUE(asked);
  page.view().ClearGrid();
}

TEST(SwiftView, ExportDataWritesEveryRow) {
  UseGridSettings("0", "1");
  Page page;
  page.Fill();
  const std::string folder = testenv::MakeFolder("export");
  // ExportData writes the header and every model row, collapsed ones included, with ";" between
  // cells.
  ASSERT_TRUE(page.view().ExportData(folder + "/grid.csv"));
  const std::string csv = testenv::ReadFile(folder + "/grid.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1), "Num;Description;Tag;Qualifier;Value\n");
  // Hidden rows are written too: the header and 14 data rows.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 15);
  EXPECT_NE(csv.find("\n;Preparation Date;98A;PREP;PREP | 30.09.2021\n"), std::string::npos);

  // The command: the proposed name, the filter, ".csv" for a name without ".".
  QString proposed;
  QStringList filters;
  std::string chosen = folder + "/result";
  // The runner reads the proposed file name and the filters, then picks the chosen path as if the
  // user had typed it.
  page.view().SetDialogRunner([&](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    EXPECT_NE(files, nullptr);
    if (files == nullptr) return static_cast<int>(QDialog::Rejected);
    proposed = files->selectedFiles().value(0);
    filters = files->nameFilters();
    files->selectFile(QString::fromStdString(chosen));
    return static_cast<int>(QDialog::Accepted);
  });
  page.view().FindAction("Export Data")->trigger();
  // The name "result" has no dot, so ".csv" is added and the file matches the direct export.
  // "result.txt" below is kept as it is.
  EXPECT_EQ(testenv::ReadFile(folder + "/result.csv"), csv);
  const QDate today = QDate::currentDate();
  // QString::arg with ints adds no leading zeros, so for example 5 March is written as "-3-5".
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("/SwiftExport-%1-%2-%3.csv")
                                    .arg(today.year())
                                    .arg(today.month())
                                    .arg(today.day())))
      << proposed.toStdString();
  EXPECT_EQ(filters, QStringList({"CSV Files (*.csv)", "All Files (*.*)"}));
  chosen = folder + "/result.txt";
  page.view().ExportDataCommand();
  EXPECT_EQ(testenv::ReadFile(folder + "/result.txt"), csv);

  // A file that cannot be opened: the warning, nothing written.
  Recorder recorder;
  // The folder "missing" does not exist, so the file can't be opened. ExportData returns false and
  // shows a single box naming the path.
  EXPECT_FALSE(page.view().ExportData(folder + "/missing/grid.csv"));
  ASSERT_EQ(recorder.presenter->calls.size(), 1u);
  EXPECT_EQ(recorder.presenter->calls[0].text, "Can't open file " + folder + "/missing/grid.csv");
}

TEST(SwiftView, FilesDroppedOnTheGridGoToTheImportView) {
  UseGridSettings("0", "1");
  Page page;
  Recorder recorder;  // the missing file's import warning
  const std::string path = testenv::MakeFolder("drop") + "/dropped.fin";
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QWidget* viewport = page.grid().viewport();
  // Drag enter must be accepted on the viewport, or Qt would not deliver the drop.
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  // The dropped path is added to the import list even though the file doesn't exist, and the
  // import page becomes active. The Recorder catches the warning about the missing file.
  EXPECT_EQ(page.window->ActivePage(), mainwindow::PageId::kImport);
  ASSERT_EQ(page.window->ImportView()->Model().Files().size(), 1u);
  EXPECT_EQ(page.window->ImportView()->Model().Files()[0].path, path);
}

}  // namespace
