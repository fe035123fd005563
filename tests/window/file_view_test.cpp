// The File View page: the text with its marks drawn, the "Find" dialog,
// printing, pasting from the clipboard and reloading through the Import View.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "base/MessageBox.h"
#include "common/TestEnv.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FindTextDialog.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/PageHost.h"

namespace {

// A page host without other pages; records the status bar and page switches.
class FakeHost : public PageHost {
 public:
  void ActivatePage(mainwindow::PageId id) override { active = id; }
  mainwindow::PageId ActivePage() const override { return active; }
  ImportViewWidget* ImportView() override { return nullptr; }
  SwiftViewWidget* SwiftView() override { return nullptr; }
  FileViewWidget* FileView() override { return nullptr; }
  FormatViewWidget* FormatView() override { return nullptr; }
  void SetLogText(const std::string&) override {}
  void ShowStatusText(const std::string& text) override { status.push_back(text); }
  void DropFiles(const std::vector<std::string>&) override {}
  QWidget* WindowWidget() override { return nullptr; }

  mainwindow::PageId active = mainwindow::PageId::kStart;
  std::vector<std::string> status;
};

SwiftParsedMessage Message(const std::vector<std::string>& lines, int code = 0, int line = 0,
                           const std::string& source = "") {
  std::string block = "{4:\r\n";
  for (const std::string& l : lines) block += l + "\r\n";
  SwiftParsedMessage m;
  m.SetBlockTexts("{1:A}", "{2:I103}", "", block + "-}", "{5:}");
  if (code != 0) {
    MessageError error;
    error.severity = code;
    error.line = line;
    error.source = source;
    error.text = "Bad";
    m.RecordError(error);
  }
  return m;
}

// What the control draws at a position: "<r,g,b>[ u][ b]".
std::string DrawnAt(const QPlainTextEdit& text, int position) {
  QTextCursor cursor(text.document());
  cursor.setPosition(position + 1);  // the format of the character before the cursor
  const QTextCharFormat format = cursor.charFormat();
  const QColor colour = format.foreground().color();
  std::string drawn = std::to_string(colour.red()) + "," + std::to_string(colour.green()) + "," +
                      std::to_string(colour.blue());
  if (format.fontUnderline()) drawn += " u";
  if (format.fontWeight() == QFont::Bold) drawn += " b";
  return drawn;
}

class FileViewPage : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::EnsureApplication();
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(nullptr); }
  RecordingPresenter* boxes_ = nullptr;
};

TEST_F(FileViewPage, ShowsTheTextAndDrawsTheMarks) {
  FakeHost host;
  FileViewWidget page(host);
  SwiftImport import;
  import.AddMessage(Message({":20:R1"}));
  import.AddMessage(Message({":20:R2", ":23B:XX"}, 1, 3, ":23B:XX"));
  import.AddMessage(Message({":20:R3"}, 2, 2));
  page.ShowImportText(import, false);
  page.MarkErrors(import);
  EXPECT_EQ(page.ShownImport(), &import);

  const QPlainTextEdit& text = *page.TextControl();
  const QString shown =
      "{1:A}{2:I103}{4:\n:20:R1\n-}{5:}{1:A}{2:I103}{4:\n:20:R2\n:23B:XX\n"
      ">> Bad\n>> Please consult the SWIFT User Handbook.\n\n"
      "-}{5:}{1:A}{2:I103}{4:\n:20:R3\n\n>> Bad\n>> Please consult the SWIFT User Handbook.\n\n-}{5:}";
  EXPECT_EQ(text.toPlainText(), shown);
  EXPECT_EQ(page.Text(), shown);
  EXPECT_TRUE(text.isReadOnly());
  EXPECT_TRUE(text.font().fixedPitch() || QFontInfo(text.font()).fixedPitch());

  EXPECT_EQ(DrawnAt(text, 0), "0,0,0");
  EXPECT_EQ(DrawnAt(text, shown.indexOf(":23B:XX")), "255,0,0 u");
  EXPECT_EQ(DrawnAt(text, shown.indexOf(">> Bad")), "0,0,255");
  EXPECT_EQ(DrawnAt(text, shown.indexOf(":20:R3")), "0,0,255 u");
  EXPECT_EQ(DrawnAt(text, shown.lastIndexOf(">> Please")), "120,120,120");
  EXPECT_EQ(text.textCursor().position(), 0);

  // Show Error: the insertion point at the offending text.
  page.ShowError(import, import.messages[1]);
  EXPECT_EQ(text.textCursor().position(), shown.indexOf(":23B:XX"));
  page.ShowOriginalMessage(import, import.messages[2]);
  EXPECT_EQ(text.textCursor().position(), shown.indexOf("{1:A}", shown.indexOf(":20:R2")));

  // The status bar follows the insertion point after a key.
  QTest::keyClick(page.TextControl(), Qt::Key_Down);
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.back(), "Line 10");  // from line 9 of the text, counted from 1

  page.Clear();
  EXPECT_EQ(text.toPlainText(), "");
  EXPECT_EQ(page.ShownImport(), nullptr);
}

TEST_F(FileViewPage, TheFirstErrorStandsSixLinesBelowTheTopOnceThePageIsShown) {
  FakeHost host;
  FileViewWidget page(host);
  std::vector<std::string> lines(60, ":21:FILL");
  lines[38] = ":23B:BAD";  // line 39 of the text, error line 40 of the message
  SwiftImport import;
  import.AddMessage(Message(lines, 1, 40, ":23B:BAD"));
  page.ShowImportText(import, false);
  page.MarkErrors(import);
  page.resize(400, 200);
  page.show();
  EXPECT_EQ(page.TextControl()->verticalScrollBar()->value(), 33);
  EXPECT_EQ(page.TextControl()->textCursor().position(), 0);
}

TEST_F(FileViewPage, MouseReleaseShowsTheLineAndTheMenuHasTheCommands) {
  FakeHost host;
  FileViewWidget page(host);
  SwiftImport import;
  import.AddMessage(Message({":20:R1", ":21:R2"}));
  page.ShowImportText(import, false);
  page.resize(400, 300);
  page.show();
  QTest::mouseClick(page.TextControl()->viewport(), Qt::LeftButton, {}, QPoint(3, 3));
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.back(), "Line 1");

  std::unique_ptr<QMenu> menu(page.MakeContextMenu(nullptr));
  QStringList items;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) items << action->text();
  }
  EXPECT_EQ(items, QStringList({"Reload File", "Find...", "Print File", "Save File As...", "Paste File",
                                "Close Menue"}));
  // Reload without a host's Import View does nothing.
  page.ReloadFile();
  EXPECT_EQ(host.active, mainwindow::PageId::kStart);
}

TEST_F(FileViewPage, FindDialogFindsNextMarksAllAndRemembersTheText) {
  FakeHost host;
  FileViewWidget page(host);
  SwiftImport import;
  std::vector<std::string> lines(60, ":21:FILL");
  lines[30] = ":20:ONCE";
  lines[2] = ":22:TWICE";
  lines[35] = ":22:TWICE";
  import.AddMessage(Message(lines));
  page.ShowImportText(import, false);
  page.resize(400, 200);
  page.show();
  const QPlainTextEdit& text = *page.TextControl();
  const QString shown = text.toPlainText();

  std::unique_ptr<FindTextDialog> dialog = page.MakeFindDialog();
  EXPECT_EQ(dialog->windowTitle(), "Find");
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->FindWhat()->text(), "");
  dialog->FindWhat()->setText("ONCE");
  for (int i = 0; i < 2; ++i) {  // the second press wraps to the same place
    QTest::mouseClick(dialog->FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(text.textCursor().selectedText(), "ONCE");
    EXPECT_EQ(text.textCursor().selectionStart(), shown.indexOf("ONCE"));
    EXPECT_EQ(DrawnAt(text, shown.indexOf("ONCE")), "0,0,255 b");
  }
  // The match's line (31) is the top line.
  EXPECT_EQ(text.verticalScrollBar()->value(), 31);

  dialog->FindWhat()->setText("TWICE");
  QTest::mouseClick(dialog->MarkAllButton(), Qt::LeftButton);
  EXPECT_EQ(DrawnAt(text, shown.indexOf("TWICE")), "0,0,255 b");
  EXPECT_EQ(DrawnAt(text, shown.lastIndexOf("TWICE")), "0,0,255 b");
  EXPECT_EQ(DrawnAt(text, shown.indexOf("ONCE")), "0,0,0");  // earlier highlights go

  dialog->FindWhat()->setText("absent");
  QTest::mouseClick(dialog->FindNextButton(), Qt::LeftButton);
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "Text not found.");
  EXPECT_EQ(DrawnAt(text, shown.indexOf("TWICE")), "0,0,0");

  QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_EQ(page.MakeFindDialog()->FindWhat()->text(), "absent");
}

int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

TEST_F(FileViewPage, PrintsPageByPageToPdfWithHalfInchMargins) {
  FakeHost host;
  FileViewWidget page(host);
  SwiftImport import;
  import.AddMessage(Message(std::vector<std::string>(300, ":70:PRINTED LINE")));
  page.ShowImportText(import, false);

  const std::string path = testenv::MakeFolder("print") + "/fileview.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  page.PrintFileTo(printer);

  EXPECT_EQ(printer.docName(), "Quorvale - FileView Printout");
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
  EXPECT_DOUBLE_EQ(margins.left(), 0.5);
  EXPECT_DOUBLE_EQ(margins.top(), 0.5);
  EXPECT_DOUBLE_EQ(margins.right(), 0.5);
  EXPECT_DOUBLE_EQ(margins.bottom(), 0.5);
  const std::string pdf = testenv::ReadFile(path);
  ASSERT_GT(pdf.size(), 0u);
  // 302 lines of a fixed-pitch font are more than two pages and far fewer than one a line.
  const int pages = PdfPageCount(pdf);
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 30);
}

TEST_F(FileViewPage, SaveFileAsAddsTxt) {
  FakeHost host;
  FileViewWidget page(host);
  SwiftImport import;
  import.AddMessage(Message({":20:R1"}));
  page.ShowImportText(import, false);
  const std::string folder = testenv::MakeFolder("save");
  ASSERT_TRUE(page.SaveFileTo(folder + "/out"));
  EXPECT_EQ(testenv::ReadFile(folder + "/out.txt"), "{1:A}{2:I103}{4:\r\n:20:R1\r\n-}{5:}");
  EXPECT_FALSE(page.SaveFileTo(folder + "/missing/out"));
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);
}

// TMPDIR for the duration of a test.
class TempFolderScope {
 public:
  explicit TempFolderScope(const std::string& folder) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old, hadOld_ = true;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TempFolderScope() {
    if (hadOld_) {
      setenv("TMPDIR", old_.c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }

 private:
  std::string old_;
  bool hadOld_ = false;
};

// Waits (running the event loop) until the condition holds or 20 s pass.
template <typename Condition>
bool WaitFor(Condition condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition() && timer.elapsed() < 20000) QTest::qWait(20);
  return condition();
}

TEST_F(FileViewPage, PasteFileHandsAClipboardTempFileToTheImportView) {
  parsertest::UseRules();
  const std::string folder = testenv::MakeFolder("tmp");
  const TempFolderScope scope(folder);
  const std::string message = parsertest::Message("103", parsertest::kMT103);

  // An empty clipboard: nothing happens.
  FakeHost host;
  FileViewWidget page(host);
  QApplication::clipboard()->clear();
  page.PasteFile();
  EXPECT_EQ(host.active, mainwindow::PageId::kStart);
  QApplication::clipboard()->setText(QString::fromStdString(message + "\r\n"));
  page.PasteFile();
  EXPECT_EQ(host.active, mainwindow::PageId::kImport);

  MainWindow window(windowtest::Context());
  window.FileView()->PasteFile();
  const std::vector<ImportFileEntry>& files = window.ImportView()->Model().Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].path.rfind(folder + "/SwiftFile_", 0), 0u) << files[0].path;
  EXPECT_EQ(testenv::ReadFile(files[0].path), message + "\r\n");
}

TEST_F(FileViewPage, ReloadFileShowsTheReloadedImportOnThisPage) {
  parsertest::UseRules();
  const std::string path = testenv::MakeFolder("in") + "/one.fin";
  std::vector<std::string> faulty = parsertest::kMT103;
  faulty.erase(faulty.begin() + 1);
  testenv::WriteFile(path, parsertest::Message("103", parsertest::kMT103) + "\r\n" +
                               parsertest::Message("103", faulty) + "\r\n");
  MainWindow window(windowtest::Context());
  ImportViewModel& imports = window.ImportView()->Model();
  imports.AddFiles({path}, false);
  ASSERT_EQ(imports.Import(), 0);
  FileViewWidget& page = *window.FileView();
  page.ShowImportText(*imports.LoadedImport(1), false);
  window.ActivatePage(mainwindow::PageId::kLog);

  page.ReloadFile();
  ASSERT_TRUE(WaitFor([&] { return window.ActivePage() == mainwindow::PageId::kFile; }));
  ASSERT_NE(imports.LoadedImport(1), nullptr);
  EXPECT_EQ(page.ShownImport(), imports.LoadedImport(1));
  EXPECT_TRUE(page.Text().startsWith("{1:F01BANKBEBBAXXX0000000000}{2:I103"));
  // The second message is rejected: its note stands in the text.
  EXPECT_TRUE(page.Text().contains(">> Please consult the SWIFT User Handbook."))
      << page.Text().toStdString();
}

}  // namespace
