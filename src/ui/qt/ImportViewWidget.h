// The Import View page: the file list over ImportViewModel, its buttons and
// context menu, the file chooser, drops from the desktop, the log box and the
// import itself, which runs off the window's thread with progress and Cancel.
//
// Threading: the import (Start Import, Show with nothing imported yet, the
// reloads, parse and show, files added to import at once) runs the model's
// Import on a worker thread. Before it starts the Swift View and the File
// View let go of the imports. While it runs the model's callbacks come on the
// worker: the page copies what they carry (rows, log text, progress) and
// posts it to the window's thread, and reads the model's lists only after the
// worker has ended; the commands that would touch the model are disabled and
// files added meanwhile are refused with a status text. When the worker ends
// the rest of the command (Show, the reload's done) runs on the window's
// thread; an exception the import raised is raised again there. Closing the
// window or destroying the page cancels a running import and waits for it.
//
// "Save to DB" runs on the same worker slot (IsBusy is true meanwhile, the
// same commands are disabled) with a database connection of its own; it is
// not cancelled (a close waits for it). It writes only what the views never
// read of the imports (ids, keys, documents, status); its question comes
// through the message boxes, which show on the window's thread.
#pragma once

#include <QWidget>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/model/ImportViewModel.h"

class PageHost;
class ImportFileTable;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace sql {
class DBInterface;
}

class ImportViewWidget : public QWidget, private ImportViewHost {
  Q_OBJECT

 public:
  explicit ImportViewWidget(PageHost& host, QWidget* parent = nullptr);
  ~ImportViewWidget() override;

  // Not while IsBusy(): the worker owns the model then.
  ImportViewModel& Model() { return *model_; }

  // "Select File(s)": the file chooser, then the chosen files are listed.
  void SelectFiles();
  // The tool bar's "parse and show": the chooser when nothing is selected,
  // then import again and show the selected file.
  void ParseAndShow();
  // Dropped and pasted files and "/FILE:": listed and imported at once.
  void AddFiles(const std::vector<std::string>& paths, bool importNow);
  // "Reload File" of the other views: the selected files imported again;
  // done(true) on the window's thread when every file was parsed.
  void ReloadFiles(std::function<void(bool ok)> done);
  // Selected row of the file list, -1 for none.
  int SelectedRow() const;
  // An import is running.
  bool IsBusy() const { return busy_; }
  // Asks the running import to stop; returns at once.
  void CancelImport();
  // Cancels a running import and waits for it, keeping the window's events
  // going; the import's remaining steps are skipped. The main window calls it
  // while its pages still exist.
  void StopForClose();

  // --- The page's commands (buttons, menu, double click) ---
  void StartImport();
  void ShowMessages();
  void ShowRejected();
  void ClearSelection();
  // "XML Export": the save dialog, then ExportXml.
  void XmlExport();
  // The export to a chosen file; false after the warning.
  bool ExportXml(const std::string& path);
  // "Save to DB": the loaded imports into the database, an earlier import of
  // the same file replaced after the question. The save runs on a worker
  // with a connection of its own; the page shows its texts, the rows their
  // status and the bar its progress; then(saved) follows on the window's
  // thread (false: cancelled or nothing to save).
  void SaveToDb(std::function<void(bool saved)> then = nullptr);
  // The program's database (the save opens its own connection with the
  // same connection string); windowdb::Database unless set.
  using DatabaseSource = std::function<sql::DBInterface&()>;
  void SetDatabase(DatabaseSource database) { database_ = std::move(database); }
  // The context menu, built with the current enabled states; the caller
  // owns it.
  QMenu* MakeContextMenu();

  // --- What the page shows, for tests ---
  QTreeView* FileList() const { return list_; }
  ImportFileTable* FileTable() const { return table_; }
  QPushButton* Button(ImportViewCommand command) const;
  QPushButton* CancelButton() const { return cancel_; }
  QPlainTextEdit* LogBox() const { return logBox_; }
  QProgressBar* ProgressBar() const { return progress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 Q_SIGNALS:
  // An import started (true) or ended (false); the commands that would start
  // another one are greyed meanwhile.
  void BusyChanged(bool busy);

 private:
  // --- ImportViewHost ---
  void RowsRebuilt() override;
  void RowChanged(int row) override;
  void ImportProgress(int row, std::int64_t bytesRead, std::int64_t fileSize) override;
  void LogTextChanged(const std::string& text) override;
  void ClearLogView() override;
  void ClearSwiftView() override;
  void ActivatePage(ImportViewPage page) override;
  void SetWaitCursor(bool on) override;
  void ShowImportText(const SwiftImport& import, bool rejectedOnly) override;
  void MarkErrors(const SwiftImport& import) override;
  void ShowImport(const SwiftImport& import, bool rejectedOnly) override;

  // Runs f on the window's thread: at once there, else posted.
  void OnWindowThread(std::function<void()> f);
  // Show or Show Rejected of a row, importing first (off the window's
  // thread) when nothing is imported yet.
  void ShowRow(int row, bool rejectedOnly);
  // Starts the model's Import on the worker; then(result) follows on the
  // window's thread. False when an import already runs or nothing is listed.
  bool RunImport(std::function<void(int result)> then);
  // Starts job on the worker; then(result) follows on the window's thread.
  void RunWorker(std::function<int()> job, std::function<void(int result)> then);
  void FinishImport();
  // Cancels a running import and waits for its worker.
  void WaitForImport();
  void ClearViews();
  void UpdateCommands();

  PageHost& host_;
  QWidget* window_ = nullptr;  // the top-level window, whose close waits for the import
  std::unique_ptr<ImportViewModel> model_;
  ImportFileTable* table_ = nullptr;
  QTreeView* list_ = nullptr;
  std::vector<QPushButton*> buttons_;  // by ImportViewCommand
  QPlainTextEdit* logBox_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;

  std::thread worker_;
  bool busy_ = false;
  bool closing_ = false;
  std::atomic<bool> finished_{false};
  int result_ = 0;            // written by the worker before finished_
  std::exception_ptr error_;  // likewise
  std::function<void(int)> then_;
  int waitCursors_ = 0;
  bool saving_ = false;  // the worker saves (busy_ is set too)
  DatabaseSource database_;
};
