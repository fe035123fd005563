// ImportViewModel: the Import View page as a view model: the selected message
// files with their status and counts, the loaded imports (one parsed import
// per imported file), the log text of the last import, and the page's
// operations Add files, Import, Show, Show Rejected and Clear Selection. No
// window: an adapter draws the file list and the log box from here and
// forwards the commands; what the page asks of the other pages (File View,
// Swift View, Log View, page switching, wait cursor) goes through
// ImportViewHost, whose methods default to doing nothing.
//
// Ownership: the model owns its loaded imports; the other views only refer to
// them. An import stays at its address until the next Add files, Import or
// Clear Selection, which destroy all of them; the host is told through
// RowsRebuilt / ClearSwiftView before that happens. The host is not owned.
//
// Failures: a file the parse driver fails on (result -1) or that raises the
// program's exception (an unreadable file: the exception's text is shown as
// a warning) keeps its row with the counts reached and makes Import return
// -1; the other files are still imported. A parser that cannot be created
// (rule base not set up) is shown as a warning and Import returns -1 with
// nothing loaded. Other exceptions pass to the caller.
//
// Batch runs (ImportViewOptions::batchMode): Import also writes the per-file
// lines of a batch run to the application log, and the parse's log lines and
// the failure notice to the error log as well. The imports keep no messages
// (files of any size run in bounded memory); the first file's messages are
// written to the export path while it is read ("/EXPORT:"), and the export is
// left alone when that import fails. Show goes on only when an export path is
// given. The automatic XML conversion runs as a sink of every import.
//
// Cancel: RequestCancel (from any thread) makes the running Import stop at
// the parse driver's next chunk: that file keeps its row with the counts
// reached, gets the log line "Import cancelled by the user." in place of
// "File processed.", the files after it stay "Ready to Load" and are not
// loaded, and Import returns -1. Import clears the request when it returns.
//
// Threading: one thread at a time uses the model (the parse itself runs on
// worker threads). The window runs Import on a thread of its own: during that
// call the host's callbacks come on that thread, the lists are written there,
// and the window reads neither until Import has returned; only RequestCancel
// may be called meanwhile. Everything else (Show, Add files ...) runs on the
// window's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ImportSink;
class SwiftImport;
class SwiftParser;

namespace importviewtext {
inline constexpr std::string_view kCaption = "Import View";
inline constexpr std::string_view kLogFor = "Log for ";
inline constexpr std::string_view kFileProcessed = "File processed.";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kBatchProcessed = " processed.";
inline constexpr std::string_view kBatchCounts = "%d messages imported, \t%d messages rejected.";
inline constexpr std::string_view kBatchFatal = "Fatal error loading SWIFT file.";
inline constexpr std::string_view kChooserExtensionFilter = "Swift Files (*.%s)|*.%s|";
inline constexpr std::string_view kChooserFixedFilter = "Swift Files (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr std::string_view kImportCancelled = "Import cancelled by the user.";
}  // namespace importviewtext

// The page's commands (buttons and context menu), for enabling.
enum class ImportViewCommand {
  kSelectFiles,     // "Select File(s)"
  kClearSelection,  // "Clear Selection"
  kShowMessages,    // "Show Messages", menu "Swift View", double click
  kShowRejected,    // "Show Rejected"
  kStartImport,     // "Start Import", menu "Reload File(s)"
  kSaveToDb,        // "Save to DB"
  kXmlExport,       // "XML Export"
};

// Pages the Import View switches to.
enum class ImportViewPage { kImport, kSwiftView, kFileView, kLog };

class ImportViewHost {
 public:
  virtual ~ImportViewHost() = default;
  // The file list was rebuilt (columns and every row).
  virtual void RowsRebuilt() {}
  // One row's status or counts changed.
  virtual void RowChanged(int /*row*/) {}
  // How far the parse of one row's file has read (after every chunk);
  // fileSize 0 when unknown.
  virtual void ImportProgress(int /*row*/, std::int64_t /*bytesRead*/, std::int64_t /*fileSize*/) {}
  // The page's log box and the Log View show this text.
  virtual void LogTextChanged(const std::string& /*text*/) {}
  virtual void ClearLogView() {}
  virtual void ClearSwiftView() {}
  virtual void ActivatePage(ImportViewPage /*page*/) {}
  virtual void SetWaitCursor(bool /*on*/) {}
  // File View: the import's text (only rejected messages when asked), then
  // its errors marked.
  virtual void ShowImportText(const SwiftImport& /*import*/, bool /*rejectedOnly*/) {}
  virtual void MarkErrors(const SwiftImport& /*import*/) {}
  // Swift View: fill the grid with the import (DlgTreePage::ShowImport) and
  // take the focus.
  virtual void ShowImport(const SwiftImport& /*import*/, bool /*rejectedOnly*/) {}
};

struct ImportViewOptions {
  bool batchMode = false;
  std::string exportPath;         // "/EXPORT:" of a batch run
  std::string holdFilePath;       // "/HOLD:" of a batch run
  std::string messageTypeFilter;  // "/FILTER:" of a batch run
  // Makes one more sink for each file's import (the database of a "/DB:YES"
  // run); none when empty.
  std::function<std::unique_ptr<ImportSink>()> fileSinkFactory;
  // A batch run keeps its parsed messages too (the validation of a stored
  // message reads them back).
  bool keepMessages = false;
};

// One selected file: its row in the file list.
struct ImportFileEntry {
  std::string path;
  int status = 0;  // import status code: 0 "Ready to Load" ... 6 "Deactivated"
  int messageCount = 0;
  int rejectCount = 0;
};

class ImportViewModel {
 public:
  using ParserFactory = std::function<std::unique_ptr<SwiftParser>()>;
  enum class ShowResult {
    kShown,         // the import became current and the views were asked to show it
    kImportFailed,  // Import ran first and failed
    kNotInBatch,    // batch run without an export path
    kNoImport,      // no loaded import with that number
  };

  static constexpr int kColumnCount = 4;

  // nullptr factory: a SwiftParser made from the settings store.
  explicit ImportViewModel(ImportViewOptions options = {}, ParserFactory factory = nullptr);
  ~ImportViewModel();
  ImportViewModel(const ImportViewModel&) = delete;
  ImportViewModel& operator=(const ImportViewModel&) = delete;

  void SetHost(ImportViewHost* host) { host_ = host; }

  // --- File list ---
  static std::string ColumnTitle(int column);  // "File name", "Status", "Msg Count", "Reject Count"
  static int ColumnWidth(int column);          // 350, 110, 70, 80
  int RowCount() const { return static_cast<int>(files_.size()); }
  // Path, status name, message count, reject count; "" out of range.
  std::string CellText(int row, int column) const;
  static std::string CellText(const ImportFileEntry& entry, int column);
  const std::vector<ImportFileEntry>& Files() const { return files_; }

  // The log text of the last import ("\r\n" line ends).
  const std::string& LogText() const { return logText_; }

  bool IsEnabled(ImportViewCommand command) const;

  // --- File chooser ---
  // The chooser's filter list (SwiftFileExtension first when set).
  static std::string FileChooserFilter();
  // LOAD_DIRECTORY ("" when not set).
  static std::string FileChooserStartFolder();
  // OK in the chooser: clears the log text, stores the files' folder in
  // LOAD_DIRECTORY and adds the paths without importing. An empty list is a
  // cancel and changes nothing.
  void FilesChosen(const std::vector<std::string>& paths);

  // --- Operations ---
  // Empties both lists, appends each path once (first occurrence wins),
  // rebuilds the rows, clears the Log View and the Swift View, activates
  // this page; with importNow, runs Show. Used for dropped and pasted files
  // and "/FILE:".
  void AddFiles(const std::vector<std::string>& paths, bool importNow);
  // Parses every selected file with one new parser into new loaded imports.
  // 0, or -1 when any file failed. Nothing happens without files.
  int Import();
  // Shows loaded import number selectedRow + 1 (1 when selectedRow < 0),
  // importing first when nothing was imported yet.
  ShowResult Show(int selectedRow = -1);
  // Show with only the messages whose load error code is not 0.
  ShowResult ShowRejected(int selectedRow = -1);
  void ClearSelection();
  // Asks the running Import to stop (any thread); see Cancel above.
  void RequestCancel() { cancel_.store(true); }
  bool CancelRequested() const { return cancel_.load(); }
  // Forgets a request made while no Import ran.
  void ResetCancel() { cancel_.store(false); }
  // Makes the next Import's parser now, on the calling thread, so that the
  // settings it reads are read here (the settings store is single-threaded).
  // A parser that cannot be made is left to Import, which reports it.
  void PrepareImport();

  // --- Loaded imports ---
  int ImportCount() const { return static_cast<int>(imports_.size()); }
  // Number counted from 1; nullptr when there is none.
  SwiftImport* LoadedImport(int number) const;
  // The number of the import last shown, 0 for none.
  int CurrentNumber() const { return currentNumber_; }
  // The loaded-file navigation of the main window moves the current number.
  void SetCurrentNumber(int number) { currentNumber_ = number; }
  SwiftImport* CurrentImport() const { return LoadedImport(currentNumber_); }
  // Save to DB: the rows of that file show the status (3, 4 or 5); the host
  // is told RowChanged.
  void SetFileStatus(const std::string& path, int status);

 private:
  enum class FileResult { kParsed, kFailed, kCancelled };
  // Parses one file (exportSink: the batch export, or nullptr).
  FileResult ImportFile(SwiftParser& parser, int row, SwiftImport& import, ImportSink* exportSink);
  void AppendLogLine(std::string_view line);
  void WriteBatchLines(const SwiftImport& import, bool failedSoFar) const;
  void SetLogText(std::string text);

  ImportViewOptions options_;
  ParserFactory factory_;
  ImportViewHost* host_ = nullptr;
  std::vector<ImportFileEntry> files_;
  std::vector<std::unique_ptr<SwiftImport>> imports_;
  int currentNumber_ = 0;
  std::string logText_;
  bool rejectedOnly_ = false;
  std::atomic<bool> cancel_{false};
  std::unique_ptr<SwiftParser> prepared_;  // for the next Import
};
