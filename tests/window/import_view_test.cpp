// The Import View page: file list, commands, drops, the import off the
// window's thread with progress and Cancel, XML export.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ImportViewTestSupport.h"
#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/ImportChooserFilter.h"
#include "ui/qt/ImportFileTable.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/LogViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SwiftViewWidget.h"

using importviewtest::ShownRows;
using importviewtest::WaitIdle;
using importviewtest::WaitUntil;
using mainwindow::PageId;

namespace {

// Counts the ticks of a fast timer while the page imports and keeps the
// longest gap between two ticks.
class Ticker {
 public:
  // Each 5 ms tick stores its time in last_, whether or not the page is busy. Only ticks seen
  // while the page is busy are counted and measured, so longestGapMs is the widest gap that ends
  // in a tick during the import. A gap of, say, 800 ms means the window's event loop could not run
  // the timer for that long.
  explicit Ticker(const ImportViewWidget& page) : page_(page) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.elapsed();
      if (page_.IsBusy()) {
        ++busyTicks;
        // On the first tick last_ is still -1, so that tick measures no gap.
        if (last_ >= 0) longestGapMs = std::max(longestGapMs, now - last_);
      }
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  // The tests read these after the import ends. A held event loop shows up as few busy ticks and a
  // large gap.
  int busyTicks = 0;
  qint64 longestGapMs = 0;

 private:
  // Held by reference, so the page must outlive the Ticker. In the tests the fixture's window owns
  // the page and lives past each test body.
  const ImportViewWidget& page_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
};

class ImportViewWindow : public ::testing::Test {
 protected:
  // A RecordingPresenter replaces the message presenter, so message boxes are recorded and not
  // shown. The previous presenter is kept for TearDown, and boxes_ stays a raw pointer into the
  // presenter whose ownership moved into SetMessagePresenter.
  void SetUp() override {
    parsertest::UseRules();
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
    // mixed.fin is expected to load as three messages with one rejected; second.fin holds one
    // MT940 message followed by CRLF.
    dir_ = testenv::MakeFolder("in");
    mixed_ = dir_ + "/mixed.fin";
    second_ = dir_ + "/second.fin";
    testenv::WriteFile(mixed_, importviewtest::MixedFile());
    testenv::WriteFile(second_, parsertest::Message("940", parsertest::kMT940) + "\r\n");
    // The window must be shown and exposed before the tests click buttons or compute visual rects,
    // and the Import page must be active.
    window_ = std::make_unique<MainWindow>(windowtest::Context());
    page_ = window_->ImportView();
    ASSERT_NE(page_, nullptr);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->ActivatePage(PageId::kImport);
  }
  // The window is destroyed before the presenter is restored, so any box raised during shutdown
  // still goes to the recording presenter.
  void TearDown() override {
    window_.reset();
    SetMessagePresenter(std::move(previous_));
  }

  // The click goes through the real button, so its enabled state matters: a disabled button
  // ignores the click.
  void Click(ImportViewCommand command) { QTest::mouseClick(page_->Button(command), Qt::LeftButton); }
  bool Enabled(ImportViewCommand command) const { return page_->Button(command)->isEnabled(); }
  // The current index is set through column 0 of the file table, and the Show commands act on that
  // current row.
  void SelectRow(int row) { page_->FileList()->setCurrentIndex(page_->FileTable()->index(row, 0)); }
  // A drag entering the widget and dropped; the action the drag was offered.
  static Qt::DropAction Drop(QWidget* target, const QMimeData& data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // If the target does not accept the enter event, no drop is sent and IgnoreAction is returned.
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    // The drop itself proposes only CopyAction. The value returned is the action chosen when the
    // drag entered.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return enter.dropAction();
  }
  // Reads the import the Swift View's model currently holds; nullptr means nothing is shown.
  const SwiftImport* SwiftShown() const { return window_->SwiftView()->Model().CurrentImport(); }
  // Rewrites large.fin with the given number of repeated messages. With 50000 the import stays
  // busy long enough to click Cancel.
  std::string LargeFile(int messages) {
    const std::string path = dir_ + "/large.fin";
    testenv::WriteFile(path, importviewtest::RepeatedFile(messages));
    return path;
  }

  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
  std::string dir_, mixed_, second_;
  std::unique_ptr<MainWindow> window_;
  ImportViewWidget* page_ = nullptr;
};

TEST_F(ImportViewWindow, StartImportShowsEachFilesStatusCountsAndLog) {
  QStringList titles;
  // Fixed column titles and widths of the file list. With no files listed, only Select Files is
  // enabled.
  for (int c = 0; c < 4; ++c) titles << page_->FileTable()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QStringList({"File name", "Status", "Msg Count", "Reject Count"}));
  QHeaderView* header = page_->FileList()->header();
  EXPECT_EQ(QList<int>({header->sectionSize(0), header->sectionSize(1), header->sectionSize(2),
                        header->sectionSize(3)}),
            QList<int>({350, 110, 70, 80}));
  EXPECT_FALSE(Enabled(ImportViewCommand::kStartImport));
  EXPECT_TRUE(Enabled(ImportViewCommand::kSelectFiles));

  // mixed_ is passed twice but listed once, so three paths give two rows, each Ready to Load with
  // zero counts.
  page_->Model().FilesChosen({mixed_, second_, mixed_});
  EXPECT_EQ(ShownRows(*page_), QStringList({"mixed.fin|Ready to Load|0|0", "second.fin|Ready to Load|0|0"}));
  EXPECT_TRUE(Enabled(ImportViewCommand::kStartImport));
  EXPECT_TRUE(Enabled(ImportViewCommand::kShowRejected));
  EXPECT_FALSE(Enabled(ImportViewCommand::kSaveToDb));
  // Cancel is enabled only while an import runs.
  EXPECT_FALSE(page_->CancelButton()->isEnabled());

  Click(ImportViewCommand::kStartImport);
  // Start Import runs off the window's thread, so the test waits for the page to go idle before
  // reading rows.
  ASSERT_TRUE(WaitIdle(*page_));
  // mixed.fin gives 3 messages with 1 rejected; second.fin gives 1 message with none rejected.
  EXPECT_EQ(ShownRows(*page_), QStringList({"mixed.fin|Loaded|3|1", "second.fin|Loaded|1|0"}));
  EXPECT_EQ(page_->Model().ImportCount(), 2);
  const QString log = page_->LogBox()->toPlainText();
  // Each file's log starts with "Log for <path>" and ends with "File processed.". The same text
  // also reaches the window's Log View.
  EXPECT_TRUE(log.startsWith(PathToQt("Log for " + mixed_ + "\n"))) << log.toStdString();
  EXPECT_TRUE(log.contains(PathToQt("File processed.\nLog for " + second_ + "\nFile processed.")))
      << log.toStdString();
  EXPECT_TRUE(window_->LogView()->Text().contains(PathToQt("Log for " + second_)));
  EXPECT_EQ(window_->ActivePage(), PageId::kImport);
  EXPECT_EQ(SwiftShown(), nullptr);  // Start Import shows nothing
  // Save to DB and Show Messages become enabled once something is loaded.
  EXPECT_TRUE(Enabled(ImportViewCommand::kSaveToDb));
  EXPECT_TRUE(Enabled(ImportViewCommand::kShowMessages));

  bool reloaded = false;
  // ReloadFiles is asynchronous. The page is busy right after the call, the callback reports
  // success later, and the rows then read as before.
  page_->ReloadFiles([&](bool ok) { reloaded = ok; });
  EXPECT_TRUE(page_->IsBusy());
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_TRUE(reloaded);
  EXPECT_EQ(ShownRows(*page_), QStringList({"mixed.fin|Loaded|3|1", "second.fin|Loaded|1|0"}));
}

TEST_F(ImportViewWindow, ShowImportsFirstAndSwitchesToTheSwiftView) {
  page_->Model().FilesChosen({mixed_, second_});
  SelectRow(1);
  // Show Messages on an unloaded row imports first, then switches to the Swift page with that
  // row's file. The File View shows the same import object, and for row 1 CurrentNumber is 2.
  Click(ImportViewCommand::kShowMessages);
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_EQ(window_->ActivePage(), PageId::kSwift);
  ASSERT_NE(SwiftShown(), nullptr);
  EXPECT_EQ(SwiftShown()->fileName, second_);
  EXPECT_EQ(window_->FileView()->ShownImport(), SwiftShown());
  EXPECT_EQ(page_->Model().CurrentNumber(), 2);

  // Loaded already: Show Rejected shows at once, only the rejected message.
  SelectRow(0);
  Click(ImportViewCommand::kShowRejected);
  // No wait is needed here, because the file is already loaded and nothing runs off the thread.
  EXPECT_FALSE(page_->IsBusy());
  ASSERT_NE(SwiftShown(), nullptr);
  EXPECT_EQ(SwiftShown()->fileName, mixed_);
  EXPECT_EQ(window_->SwiftView()->Model().ShownMessages().size(), 1u);

  // A double click shows its row with every message.
  window_->ActivatePage(PageId::kImport);
  QTreeView* list = page_->FileList();
  // A click at the centre of row 0, column 1 makes that row current before the double click.
  const QPoint at = list->visualRect(page_->FileTable()->index(0, 1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(window_->ActivePage(), PageId::kSwift);
  // The double click shows all three messages of mixed.fin, where Show Rejected gave one.
  EXPECT_EQ(window_->SwiftView()->Model().ShownMessages().size(), 3u);
}

TEST_F(ImportViewWindow, DroppedFilesAreListedImportedAndTheFirstShown) {
  // The drop is made while another page is active. After the import the window switches to the
  // Swift page with the first dropped file.
  window_->ActivatePage(PageId::kStart);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(PathToQt(mixed_)), QUrl::fromLocalFile(PathToQt(second_))});
  // The drop goes to the list's viewport, where the drag is accepted as a copy.
  EXPECT_EQ(Drop(page_->FileList()->viewport(), files), Qt::CopyAction);
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_EQ(ShownRows(*page_), QStringList({"mixed.fin|Loaded|3|1", "second.fin|Loaded|1|0"}));
  EXPECT_EQ(window_->ActivePage(), PageId::kSwift);
  ASSERT_NE(SwiftShown(), nullptr);
  EXPECT_EQ(SwiftShown()->fileName, mixed_);

  // Text without files empties the lists and loads nothing.
  QMimeData text;
  // Plain text with no URLs, dropped on the page itself, is still accepted. It clears the rows,
  // the imports and both shown views, and leaves the Import page active.
  text.setText(QStringLiteral("{1:F01BANKBEBBAXXX0000000000}"));
  EXPECT_EQ(Drop(page_, text), Qt::CopyAction);
  EXPECT_FALSE(page_->IsBusy());
  EXPECT_TRUE(ShownRows(*page_).isEmpty());
  EXPECT_EQ(page_->Model().ImportCount(), 0);
  EXPECT_EQ(SwiftShown(), nullptr);
  EXPECT_EQ(window_->FileView()->ShownImport(), nullptr);
  EXPECT_EQ(window_->ActivePage(), PageId::kImport);
}

TEST_F(ImportViewWindow, CancelKeepsTheCountsReachedWhileTheWindowStaysResponsive) {
  const std::string large = LargeFile(50000);
  page_->Model().FilesChosen({large, mixed_});
  // The Ticker starts before the click, so it sees every tick of the import.
  Ticker ticker(*page_);
  Click(ImportViewCommand::kStartImport);
  ASSERT_TRUE(page_->IsBusy());
  // Nothing that would touch the lists while the worker writes them.
  for (ImportViewCommand command :
       {ImportViewCommand::kSelectFiles, ImportViewCommand::kClearSelection, ImportViewCommand::kShowMessages,
        ImportViewCommand::kShowRejected, ImportViewCommand::kStartImport, ImportViewCommand::kXmlExport}) {
    EXPECT_FALSE(Enabled(command)) << static_cast<int>(command);
  }
  // The context menu is checked the same way; only "Close Menue" and separators may stay enabled.
  std::unique_ptr<QMenu> menu(page_->MakeContextMenu());
  for (QAction* action : menu->actions()) {
    if (action->text() != "Close Menue" && !action->isSeparator()) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
  EXPECT_TRUE(page_->CancelButton()->isEnabled());
  page_->AddFiles({second_}, true);  // a drop meanwhile is refused
  // The refused drop is reported in the status bar, not in a message box.
  EXPECT_EQ(window_->statusBar()->currentMessage(), "An import is running.");

  // Cancel is clicked only after the progress bar moves or the page goes idle, so the first file
  // is partly read when the cancel lands.
  ASSERT_TRUE(WaitUntil([&] { return page_->ProgressBar()->value() > 0 || !page_->IsBusy(); }));
  QTest::mouseClick(page_->CancelButton(), Qt::LeftButton);
  ASSERT_TRUE(WaitIdle(*page_));

  // After Cancel the partly read file stays Loaded with the count reached, matching the loaded
  // import's messageCount. The file after it is never started.
  const QStringList rows = ShownRows(*page_);
  ASSERT_EQ(rows.size(), 2);
  const QStringList first = rows[0].split('|');
  EXPECT_EQ(first[1], "Loaded");
  EXPECT_GT(first[2].toInt(), 0);
  EXPECT_LT(first[2].toInt(), 50000);
  EXPECT_EQ(first[3], "0");
  EXPECT_EQ(rows[1], "mixed.fin|Ready to Load|0|0");
  EXPECT_EQ(page_->Model().LoadedImport(1)->messageCount, first[2].toInt());
  EXPECT_TRUE(page_->LogBox()->toPlainText().endsWith("Import cancelled by the user.\n"))
      << page_->LogBox()->toPlainText().toStdString();
  EXPECT_EQ(window_->ActivePage(), PageId::kImport);
  EXPECT_TRUE(Enabled(ImportViewCommand::kStartImport));
  EXPECT_FALSE(page_->CancelButton()->isEnabled());
  // At least three busy ticks and no gap of a second or more show the event loop kept running. The
  // cancel raised no message box.
  EXPECT_GE(ticker.busyTicks, 3);
  EXPECT_LT(ticker.longestGapMs, 1000);
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(ImportViewWindow, MissingFileGivesTheWarningAndKeepsItsRow) {
  const std::string missing = dir_ + "/missing.fin";
  page_->Model().FilesChosen({missing, mixed_});
  Click(ImportViewCommand::kStartImport);
  ASSERT_TRUE(WaitIdle(*page_));
  // The missing file raises one warning whose text starts with "Can't open SWIFT file <path>". Its
  // row is still marked Loaded with zero counts, and the next file is still imported.
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text.rfind("Can't open SWIFT file " + missing, 0), 0u) << boxes_->calls[0].text;
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(ShownRows(*page_), QStringList({"missing.fin|Loaded|0|0", "mixed.fin|Loaded|3|1"}));

  // The reload of the other views reports the failure on the window's thread.
  std::vector<bool> reloads;
  // The callback must run on the page's thread. It gets false because of the missing file, and the
  // reload raises the warning again.
  page_->ReloadFiles([&](bool ok) {
    EXPECT_EQ(QThread::currentThread(), page_->thread());
    reloads.push_back(ok);
  });
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_EQ(reloads, std::vector<bool>({false}));
  EXPECT_EQ(boxes_->calls.size(), 2u);

  // Imported at once (as "/FILE:" does): the failure ends Show.
  page_->AddFiles({missing}, true);
  // AddFiles with true imports and then shows. The failure raises a third box, leaves the Import
  // page active with nothing shown, and sets CurrentNumber to 0.
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_EQ(boxes_->calls.size(), 3u);
  EXPECT_EQ(window_->ActivePage(), PageId::kImport);
  EXPECT_EQ(SwiftShown(), nullptr);
  EXPECT_EQ(page_->Model().CurrentNumber(), 0);
}

TEST_F(ImportViewWindow, ClosingOrDestroyingTheWindowCancelsTheRunningImport) {
  const std::string large = LargeFile(50000);
  // AddFiles with false only lists the file; StartImport then starts the import.
  page_->AddFiles({large}, false);
  page_->StartImport();
  ASSERT_TRUE(page_->IsBusy());
  // Closing cancels at once: IsBusy is already false when close() returns.
  window_->close();
  EXPECT_FALSE(page_->IsBusy());
  // Cancelled wherever it was: before the file (nothing loaded) or in it.
  EXPECT_TRUE(page_->LogBox()->toPlainText().endsWith("Import cancelled by the user.\n"));
  // Fewer than 50000 messages are counted, whichever point the cancel reached.
  EXPECT_LT(ShownRows(*page_).front().split('|')[2].toInt(), 50000);

  // A second import is started and the window is destroyed while it runs.
  page_->StartImport();
  ASSERT_TRUE(page_->IsBusy());
  window_.reset();  // waits for the worker
}

TEST_F(ImportViewWindow, ContextMenuAndXmlExport) {
  page_->Model().FilesChosen({mixed_});
  std::unique_ptr<QMenu> menu(page_->MakeContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  // The menu has five entries, with an empty-text separator at index 3. Index 1 is Reload File(s),
  // which imports the listed file.
  EXPECT_EQ(texts, QStringList({"Select File(s)", "Reload File(s)", "Swift View", "", "Close Menue"}));
  menu->actions()[1]->trigger();
  ASSERT_TRUE(WaitIdle(*page_));
  EXPECT_EQ(ShownRows(*page_), QStringList({"mixed.fin|Loaded|3|1"}));

  // A path in a folder that does not exist fails the export with one warning box.
  EXPECT_FALSE(page_->ExportXml(dir_ + "/no/such/folder/x.xml"));
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text.rfind("Cannot open xml file for writing.", 0), 0u) << boxes_->calls[0].text;
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);

  const std::string out = testenv::MakeFolder("xml") + "/export.xml";
  ASSERT_TRUE(page_->ExportXml(out));
  const std::string xml = testenv::ReadFile(out);
  // The export starts with an ISO-8859-1 XML declaration and an XMLSwiftExport root. It holds one
  // SwiftMessage element per loaded message: 3 for mixed.fin.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<XMLSwiftExport>\n", 0), 0u);
  int messages = 0;
  // Counts occurrences of "<SwiftMessage " by moving one character past each hit.
  for (std::size_t at = 0; (at = xml.find("<SwiftMessage ", at)) != std::string::npos; ++at) ++messages;
  EXPECT_EQ(messages, 3);
  ASSERT_EQ(boxes_->calls.size(), 2u);
  EXPECT_EQ(boxes_->calls[1].text, "XML file successful exported.");
  EXPECT_EQ(boxes_->calls[1].caption, "XML file Export.");
  // A successful export stores its folder in the settings. out.size() - 10 drops "export.xml" (10
  // characters), so the stored value is the folder with its trailing slash.
  EXPECT_EQ(SettingsStore::Instance().GetString("PATH", "XML_EPXORT_DIRECTORY"),
            out.substr(0, out.size() - 10));
}

TEST(ImportFileTable, KeepsTheItemModelContract) {
  windowtest::EnsureApplication();
  ImportFileTable table;
  // In Fatal mode the tester checks every change SetRows and SetRow make against the item model
  // contract.
  QAbstractItemModelTester tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal);
  table.SetRows({{"/in/a.fin", 0, 0, 0}, {"/in/b.fin", 0, 0, 0}});
  table.SetRow(1, {"/in/b.fin", 2, 7, 2});
  table.SetRow(5, {"/in/c.fin", 2, 1, 1});  // ignored
  table.SetRows({{"/in/a.fin", 1, 3, 0}, {"/in/b.fin", 2, 7, 2}});
  // Status 1 reads "Parsing...". Counts are shown as text, right-aligned and vertically centred.
  EXPECT_EQ(table.index(0, 1).data().toString(), "Parsing...");
  EXPECT_EQ(table.index(1, 2).data().toString(), "7");
  EXPECT_EQ(table.index(1, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  // An empty row list leaves the table with no rows.
  table.SetRows({});
  EXPECT_EQ(table.rowCount(), 0);
}

TEST(ImportChooserFilter, TranslatesTheProgramsFilterForm) {
  // Each case pairs a pipe-separated filter of name|patterns pairs with the Qt name filters
  // expected. "*.*" becomes "*", ";" between patterns becomes a space, and patterns are added in
  // brackets when the name lacks them. A name with no pattern gets "(*)", and an empty filter
  // gives none.
  const struct {
    const char* filter;
    QStringList expected;
  } cases[] = {
      {"Swift Files (*.txt)|*.txt|All Files (*.*)|*.*||", {"Swift Files (*.txt)", "All Files (*)"}},
      {"Swift Files (*.fin)|*.fin|Swift Files (*.txt)|*.txt|All Files (*.*)|*.*||",
       {"Swift Files (*.fin)", "Swift Files (*.txt)", "All Files (*)"}},
      {"Messages|*.fin;*.txt||", {"Messages (*.fin *.txt)"}},
      {"", {}},
      {"Any|", {"Any (*)"}},
  };
  for (const auto& c : cases) EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

// Responsiveness and speed of a large import through the page. Run by hand:
//   node gen.js 100000 /tmp/x.txt mix
//   QV_IMPORT_BENCH_FILE=/tmp/x.txt window_tests --gtest_also_run_disabled_tests
//     --gtest_filter='ImportViewWindow.DISABLED_*'
TEST_F(ImportViewWindow, DISABLED_LargeImportTimings) {
  // The test is skipped unless the variable names a file. The wait allows 600000 ms.
  const char* path = std::getenv("QV_IMPORT_BENCH_FILE");
  if (path == nullptr) GTEST_SKIP() << "QV_IMPORT_BENCH_FILE not set";
  page_->AddFiles({path}, false);
  Ticker ticker(*page_);
  QElapsedTimer clock;
  clock.start();
  page_->StartImport();
  const qint64 started = clock.elapsed();  // the window's thread was held this long
  ASSERT_TRUE(WaitIdle(*page_, 600000));
  const qint64 total = clock.elapsed();
  const QStringList rows = ShownRows(*page_);
  std::printf(
      "rows: %s\nStart Import returned after %lld ms, total %lld ms, %d timer ticks while importing, "
      "longest gap between ticks %lld ms\n",
      qPrintable(rows.join(QStringLiteral("; "))), static_cast<long long>(started),
      static_cast<long long>(total), ticker.busyTicks, static_cast<long long>(ticker.longestGapMs));
  // One row is expected, for the single file given.
  EXPECT_EQ(rows.size(), 1);
}

}  // namespace
