#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"
#include "ui/model/ImportViewModel.h"

namespace {

// Records what the page asks of the window, as short strings.
class RecordingHost : public ImportViewHost {
 public:
  explicit RecordingHost(const ImportViewModel& view) : view_(view) {}
  void RowsRebuilt() override { calls.push_back("rows"); }
  void RowChanged(int row) override {
    // The status a row passes through, once per change of status.
    const std::string status = view_.CellText(row, 1);
    const std::string call = "row" + std::to_string(row) + ":" + status;
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
  void LogTextChanged(const std::string& text) override { logText = text; }
  void ClearLogView() override { calls.push_back("clearLog"); }
  void ClearSwiftView() override { calls.push_back("clearSwift"); }
  void ActivatePage(ImportViewPage page) override {
    static const char* names[] = {"import", "swift", "file", "log"};
    const std::string call = std::string("page:") + names[static_cast<int>(page)];
    if (calls.empty() || calls.back() != call) calls.push_back(call);
  }
  void ShowImportText(const SwiftImport& import, bool rejectedOnly) override {
    calls.push_back("text:" + Name(import) + (rejectedOnly ? ":rejected" : ""));
  }
  void MarkErrors(const SwiftImport& import) override { calls.push_back("mark:" + Name(import)); }
  void ShowImport(const SwiftImport& import, bool rejectedOnly) override {
    calls.push_back("grid:" + Name(import) + (rejectedOnly ? ":rejected" : ""));
  }
  static std::string Name(const SwiftImport& import) {
    return import.fileName.substr(import.fileName.find_last_of('/') + 1);
  }

  std::vector<std::string> calls;
  std::string logText;

 private:
  const ImportViewModel& view_;
};

// Two valid messages and one without its mandatory 23B field.
std::string MixedFile() {
  std::vector<std::string> faulty = parsertest::kMT103;
  faulty.erase(faulty.begin() + 1);
  return parsertest::Message("103", parsertest::kMT103) + "\r\n" + parsertest::Message("940", parsertest::kMT940) +
         "\r\n" + parsertest::Message("103", faulty) + "\r\n";
}

std::vector<std::string> Rows(const ImportViewModel& view) {
  std::vector<std::string> rows;
  for (int r = 0; r < view.RowCount(); ++r) {
    std::string row;
    for (int c = 0; c < ImportViewModel::kColumnCount; ++c) row += (c ? "|" : "") + view.CellText(r, c);
    rows.push_back(row);
  }
  return rows;
}

class ImportViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    dir_ = testenv::MakeFolder("in");
    mixed_ = dir_ + "/mixed.fin";
    empty_ = dir_ + "/nothing.fin";
    testenv::WriteFile(mixed_, MixedFile());
    // A text block before any basic header: no valid message.
    testenv::WriteFile(empty_, "{4:\r\n:20:X\r\n-}\r\n");
  }
  std::string dir_, mixed_, empty_;
};

TEST_F(ImportViewTest, AddFilesListsEachPathOnceAndEmptiesTheLists) {
  ImportViewModel view;
  RecordingHost host(view);
  view.SetHost(&host);
  EXPECT_FALSE(view.IsEnabled(ImportViewCommand::kStartImport));
  EXPECT_TRUE(view.IsEnabled(ImportViewCommand::kSelectFiles));

  view.AddFiles({mixed_, empty_, mixed_}, false);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{mixed_ + "|Ready to Load|0|0", empty_ + "|Ready to Load|0|0"}));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"clearSwift", "rows", "clearLog", "page:import"}));
  EXPECT_TRUE(view.IsEnabled(ImportViewCommand::kStartImport));
  EXPECT_TRUE(view.IsEnabled(ImportViewCommand::kShowRejected));
  EXPECT_FALSE(view.IsEnabled(ImportViewCommand::kSaveToDb));
  EXPECT_EQ(view.ImportCount(), 0);

  ASSERT_EQ(view.Import(), -1);  // nothing.fin holds no valid message
  EXPECT_TRUE(view.IsEnabled(ImportViewCommand::kSaveToDb));
  // A new selection forgets the loaded imports; an empty one empties the page.
  view.AddFiles({empty_}, false);
  EXPECT_EQ(view.ImportCount(), 0);
  EXPECT_EQ(view.RowCount(), 1);
  view.AddFiles({}, true);
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(view.ImportCount(), 0);

  EXPECT_EQ(ImportViewModel::ColumnTitle(0), "File name");
  EXPECT_EQ(ImportViewModel::ColumnTitle(3), "Reject Count");
  EXPECT_EQ(ImportViewModel::ColumnWidth(1), 110);
  EXPECT_EQ(view.CellText(5, 0), "");
}

TEST_F(ImportViewTest, ImportShowsStatusesCountsAndLogText) {
  ImportViewModel view;
  RecordingHost host(view);
  view.SetHost(&host);
  view.AddFiles({mixed_, empty_}, false);
  host.calls.clear();

  EXPECT_EQ(view.Import(), -1);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{mixed_ + "|Loaded|3|1", empty_ + "|Loaded|1|1"}));
  ASSERT_EQ(view.ImportCount(), 2);
  EXPECT_EQ(view.LoadedImport(1)->fileName, mixed_);
  EXPECT_EQ(view.LoadedImport(1)->messages.size(), 3u);
  EXPECT_EQ(view.LoadedImport(2)->status, 2);
  EXPECT_EQ(view.CurrentNumber(), 0);

  // Each row passes through "Parsing..." (with running counts) to "Loaded".
  std::vector<std::string> rowCalls;
  for (const std::string& c : host.calls)
    if (c.rfind("row", 0) == 0 && c != "rows") rowCalls.push_back(c);
  EXPECT_EQ(rowCalls, (std::vector<std::string>{"row0:Parsing...", "row0:Loaded", "row1:Parsing...", "row1:Loaded"}));

  const SwiftImport& first = *view.LoadedImport(1);
  ASSERT_FALSE(first.logLines.empty());
  std::string expected = "Log for " + mixed_ + "\r\n";
  for (const std::string& line : first.logLines) expected += line + "\r\n";
  expected += "File processed.\r\nLog for " + empty_ + "\r\n";
  for (const std::string& line : view.LoadedImport(2)->logLines) expected += line + "\r\n";
  EXPECT_EQ(view.LogText(), expected);  // no "File processed." for the failed file
  EXPECT_EQ(host.logText, expected);

  // A second import starts a new log text and new imports.
  view.AddFiles({mixed_}, false);
  EXPECT_EQ(view.Import(), 0);
  EXPECT_NE(view.LogText().find("File processed.\r\n"), std::string::npos);
  EXPECT_EQ(view.LogText().find(empty_), std::string::npos);
  EXPECT_EQ(view.ImportCount(), 1);
}

TEST_F(ImportViewTest, UnreadableFileIsShownAsWarningAndTheNextFileStillLoads) {
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  ImportViewModel view;
  const std::string missing = dir_ + "/missing.fin";
  view.AddFiles({missing, mixed_}, false);
  EXPECT_EQ(view.Import(), -1);
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_EQ(calls->calls[0].text.rfind("Can't open SWIFT file " + missing, 0), 0u) << calls->calls[0].text;
  EXPECT_EQ(calls->calls[0].style, msgbox::kIconWarning);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{missing + "|Loaded|0|0", mixed_ + "|Loaded|3|1"}));
  EXPECT_EQ(view.LogText().rfind("Log for " + missing + "\r\nLog for " + mixed_ + "\r\n", 0), 0u) << view.LogText();
}

TEST_F(ImportViewTest, ShowImportsFirstThenShowsTheSelectedRow) {
  ImportViewModel view;
  RecordingHost host(view);
  view.SetHost(&host);
  const std::string second = dir_ + "/second.fin";
  testenv::WriteFile(second, parsertest::Message("940", parsertest::kMT940));
  view.AddFiles({mixed_, second}, false);
  host.calls.clear();

  EXPECT_EQ(view.Show(), ImportViewModel::ShowResult::kShown);
  EXPECT_EQ(view.ImportCount(), 2);
  EXPECT_EQ(view.CurrentNumber(), 1);
  const std::vector<std::string> tail(host.calls.end() - 5, host.calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"page:file", "text:mixed.fin", "page:swift", "mark:mixed.fin",
                                            "grid:mixed.fin"}));

  host.calls.clear();
  EXPECT_EQ(view.Show(1), ImportViewModel::ShowResult::kShown);  // no second import run
  EXPECT_EQ(host.calls, (std::vector<std::string>{"page:file", "text:second.fin", "page:swift", "mark:second.fin",
                                                  "grid:second.fin"}));
  EXPECT_EQ(view.CurrentNumber(), 2);

  host.calls.clear();
  EXPECT_EQ(view.ShowRejected(-1), ImportViewModel::ShowResult::kShown);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"page:file", "text:mixed.fin:rejected", "page:swift",
                                                  "mark:mixed.fin", "grid:mixed.fin:rejected"}));
  host.calls.clear();
  view.Show();  // the rejected-only switch is cleared again
  EXPECT_EQ(host.calls.back(), "grid:mixed.fin");

  EXPECT_EQ(view.Show(7), ImportViewModel::ShowResult::kNoImport);
  EXPECT_EQ(view.CurrentNumber(), 1);

  view.ClearSelection();
  EXPECT_EQ(view.RowCount(), 0);
  EXPECT_EQ(view.CurrentNumber(), 0);
  EXPECT_EQ(view.CurrentImport(), nullptr);
}

TEST_F(ImportViewTest, DroppedFilesImportAtOnceAndAFailedImportShowsNothing) {
  ImportViewModel view;
  RecordingHost host(view);
  view.SetHost(&host);
  view.AddFiles({mixed_}, true);
  EXPECT_EQ(host.calls.back(), "grid:mixed.fin");
  EXPECT_EQ(view.CurrentNumber(), 1);

  host.calls.clear();
  view.AddFiles({empty_}, true);
  for (const std::string& c : host.calls) EXPECT_NE(c.rfind("grid:", 0), 0u) << c;
  EXPECT_EQ(view.CurrentNumber(), 0);
  EXPECT_EQ(view.ImportCount(), 1);
}

// Cancels the import at the first progress report of the parse.
class CancellingHost : public ImportViewHost {
 public:
  explicit CancellingHost(ImportViewModel& view) : view_(view) {}
  void ImportProgress(int row, std::int64_t bytesRead, std::int64_t fileSize) override {
    if (reports++ == 0) view_.RequestCancel();
    EXPECT_EQ(row, 0);
    EXPECT_GT(bytesRead, 0);
    EXPECT_LE(bytesRead, fileSize);
  }
  int reports = 0;

 private:
  ImportViewModel& view_;
};

TEST_F(ImportViewTest, CancelStopsTheFileAtTheReachedCountsAndSkipsTheFilesAfterIt) {
  const std::string large = dir_ + "/large.fin";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += parsertest::Message("103", parsertest::kMT103) + "\r\n";
  testenv::WriteFile(large, text);
  ImportViewModel view;
  CancellingHost host(view);
  view.SetHost(&host);
  view.AddFiles({large, mixed_}, false);

  EXPECT_EQ(view.Import(), -1);
  EXPECT_FALSE(view.CancelRequested());  // cleared for the next run
  ASSERT_EQ(view.ImportCount(), 1);
  const int reached = view.LoadedImport(1)->messageCount;
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 5000);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{large + "|Loaded|" + std::to_string(reached) + "|0",
                                                  mixed_ + "|Ready to Load|0|0"}));
  EXPECT_EQ(view.LogText(), "Log for " + large + "\r\nImport cancelled by the user.\r\n");

  // A request made between files stops before the next one.
  view.AddFiles({mixed_, large}, false);
  host.reports = 0;
  struct CancelAfterFirstRow : RecordingHost {
    using RecordingHost::RecordingHost;
    ImportViewModel* model = nullptr;
    void RowChanged(int row) override {
      if (row == 0 && model->CellText(0, 1) == "Loaded") model->RequestCancel();
    }
  } between(view);
  between.model = &view;
  view.SetHost(&between);
  EXPECT_EQ(view.Import(), -1);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{mixed_ + "|Loaded|3|1", large + "|Ready to Load|0|0"}));
  const std::string log = view.LogText();
  EXPECT_TRUE(log.ends_with("File processed.\r\nImport cancelled by the user.\r\n")) << log;

  // Without a request the same files load completely.
  view.SetHost(nullptr);
  EXPECT_EQ(view.Import(), 0);
  EXPECT_EQ(view.CellText(1, 2), "5000");
}

TEST_F(ImportViewTest, APreparedParserServesTheNextImportOnly) {
  int made = 0;
  ImportViewModel view({}, [&made] {
    ++made;
    return std::make_unique<SwiftParser>();
  });
  view.AddFiles({mixed_}, false);
  view.PrepareImport();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(view.Import(), 0);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(view.Import(), 0);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(view.CellText(0, 2), "3");
}

TEST_F(ImportViewTest, BatchImportWritesItsLinesToBothLogs) {
  AppLog::SetFixedPath("app.log");
  AppLog::Instance().OpenErrorLog("err.txt");
  ImportViewOptions options;
  options.batchMode = true;
  ImportViewModel view(options);
  view.AddFiles({mixed_, empty_}, false);
  EXPECT_EQ(view.Import(), -1);
  // Without "/EXPORT:" a batch run shows nothing.
  EXPECT_EQ(view.Show(), ImportViewModel::ShowResult::kNotInBatch);

  std::string errors;
  for (const std::string& line : view.LoadedImport(1)->logLines) errors += line + "\n";
  // The box comes while the file is read, the file's lines after it.
  errors += "Found no valid SWIFT message.\nFile does not look like a SWIFT file.\n";
  EXPECT_EQ(view.LoadedImport(2)->logLines,
            (std::vector<std::string>{"Message 1 at byte 0 is not a complete SWIFT message (block without basic "
                                      "header) and was not parsed: {4:  :20:X  -}"}));
  for (const std::string& line : view.LoadedImport(2)->logLines) errors += line + "\n";
  errors += "Fatal error loading SWIFT file.\n";
  EXPECT_EQ(testenv::ReadFile("err.txt"), errors);

  std::string log = testenv::ReadFile("app.log");
  const std::string counts = "3 messages imported, \t1 messages rejected.\n";
  EXPECT_NE(log.find(": Log for " + mixed_ + "\n"), std::string::npos) << log;
  const auto processed = log.find(": " + mixed_ + " processed.\n");
  ASSERT_NE(processed, std::string::npos) << log;
  const auto next = log.find('\n', processed) + 1;
  EXPECT_EQ(log.substr(next + 19, counts.size()), counts) << log;  // the next line, after its time stamp
  EXPECT_NE(log.find(": " + empty_ + " processed.\n"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 32), "Fatal error loading SWIFT file.\n");
}

TEST_F(ImportViewTest, FileChooserFilterAndFolder) {
  EXPECT_EQ(ImportViewModel::FileChooserFilter(), "Swift Files (*.txt)|*.txt|All Files (*.*)|*.*||");
  SettingsStore::Instance().SetString("APPLICATION", "SwiftFileExtension", "fin");
  EXPECT_EQ(ImportViewModel::FileChooserFilter(),
            "Swift Files (*.fin)|*.fin|Swift Files (*.txt)|*.txt|All Files (*.*)|*.*||");
  EXPECT_EQ(ImportViewModel::FileChooserStartFolder(), "");

  ImportViewModel view;
  view.AddFiles({mixed_}, true);
  ASSERT_FALSE(view.LogText().empty());
  view.FilesChosen({});  // cancel
  EXPECT_FALSE(view.LogText().empty());
  view.FilesChosen({empty_, mixed_});
  EXPECT_EQ(view.LogText(), "");
  EXPECT_EQ(view.RowCount(), 2);
  EXPECT_EQ(view.ImportCount(), 0);
  EXPECT_EQ(ImportViewModel::FileChooserStartFolder(), dir_ + "/");
}

}  // namespace
