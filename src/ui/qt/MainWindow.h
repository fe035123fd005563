// The main window: title from the rule source and release, position kept in
// the settings, the page row, menus, tool bar, status bar, the application's
// shortcuts and the Alt+arrow navigation through the loaded files.
#pragma once

#include <QMainWindow>
#include <functional>
#include <string>
#include <vector>

#include "ui/model/LoadedFileNavigation.h"
#include "ui/model/MainWindowPages.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/WindowContext.h"

class QAction;
class QDialog;
class QTabWidget;
class DatabaseViewWidget;
class FileViewWidget;
class FormatViewWidget;
class ImportViewWidget;
class LogViewWidget;
class MatchingViewWidget;
class StartViewWidget;
class SwiftViewWidget;

class MainWindow : public QMainWindow, public PageHost {
  Q_OBJECT

 public:
  explicit MainWindow(WindowContext context, QWidget* parent = nullptr);
  ~MainWindow() override;

  // --- PageHost ---
  void ActivatePage(mainwindow::PageId id) override;
  mainwindow::PageId ActivePage() const override;
  // The syntax check keeps its Import View out of the row.
  ImportViewWidget* ImportView() override { return importView_; }
  SwiftViewWidget* SwiftView() override { return swiftView_; }
  FileViewWidget* FileView() override { return fileView_; }
  FormatViewWidget* FormatView() override { return formatView_; }
  void SetLogText(const std::string& text) override;
  void ShowStatusText(const std::string& text) override;
  void DropFiles(const std::vector<std::string>& paths) override;
  QWidget* WindowWidget() override { return this; }

  // The geometry read from the settings at start-up (800 by 600 when any of
  // the four keys is below 1).
  void ApplySavedGeometry();
  // Start-up's "/FILE:": listed and imported through the Import View.
  void OpenStartFile(const std::string& path);
  // "Application Setup": the dialog (through run, exec when none); on OK
  // the title follows the release as stored.
  void OpenApplicationSetup(const std::function<int(QDialog&)>& run = nullptr);
  // Alt+Right, Alt+Left, Alt+End, Alt+Home.
  void Navigate(mainwindow::NavigationKey key);

  const std::vector<mainwindow::PageSlot>& PageRow() const { return row_; }
  QTabWidget* Pages() const { return pages_; }
  LogViewWidget* LogView() const { return logView_; }
  // nullptr when page 2 is the undefined-database page or missing.
  DatabaseViewWidget* DatabaseView() const { return databaseView_; }
  // nullptr when the row does not have the Matching View.
  MatchingViewWidget* MatchingView() const { return matchingView_; }
  StartViewWidget* StartView() const { return startView_; }
  // Menu and tool bar actions by their texts, for tests.
  QAction* FindAction(const QString& text) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPages();
  void BuildMenus();
  void BuildToolBar();
  void BuildShortcuts();
  void SetRuleSourceTitle(const std::string& ruleSourceText);
  void ShowRuleSourceChecks();
  // Ctrl+Shift+F; Ctrl+Shift+D and Ctrl+Shift+S (and their menu items) with
  // the format database's rule source.
  void UseFileRuleEngine();
  void UseFormatDatabase(int source);
  void ReloadShownFile();
  void PasteFromClipboard();
  void PrintSwiftGrid();

  WindowContext context_;
  std::vector<mainwindow::PageSlot> row_;
  QTabWidget* pages_ = nullptr;
  StartViewWidget* startView_ = nullptr;
  ImportViewWidget* importView_ = nullptr;
  SwiftViewWidget* swiftView_ = nullptr;
  FileViewWidget* fileView_ = nullptr;
  FormatViewWidget* formatView_ = nullptr;
  LogViewWidget* logView_ = nullptr;
  DatabaseViewWidget* databaseView_ = nullptr;
  MatchingViewWidget* matchingView_ = nullptr;
  QAction* useSwiftDatabase_ = nullptr;
  QAction* useSecomDatabase_ = nullptr;
};
