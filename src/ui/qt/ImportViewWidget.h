// The Import View page: the file list over ImportViewModel, its buttons and
// context menu, the file chooser, drops from the desktop, the log box and the
// import itself, which runs off the window's thread with progress and Cancel.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "ui/model/ImportViewModel.h"

class PageHost;

class ImportViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ImportViewWidget(PageHost& host, QWidget* parent = nullptr);
  ~ImportViewWidget() override;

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
  bool IsBusy() const;
  void CancelImport();

 private:
  PageHost& host_;
  std::unique_ptr<ImportViewModel> model_;
};
