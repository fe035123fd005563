#include "ui/qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "ui/model/MainWindowTitle.h"
#include "ui/model/RuleSourceSwitch.h"
#include "ui/qt/DatabaseViewWidget.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FormatViewWidget.h"
#include "ui/qt/HelpCommands.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/LogViewWidget.h"
#include "ui/qt/MatchingViewWidget.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SetupDialog.h"
#include "ui/qt/WaitCursor.h"
#include "ui/qt/StartViewWidget.h"
#include "ui/qt/SwiftViewWidget.h"
#include "ui/qt/UndefinedDatabasePage.h"
#include "ui/qt/WindowDatabase.h"

using mainwindow::PageId;

namespace {

constexpr const char* kApplication = "APPLICATION";

}  // namespace

MainWindow::MainWindow(WindowContext context, QWidget* parent) : QMainWindow(parent), context_(std::move(context)) {
  setObjectName(QStringLiteral("MainWindow"));
  BuildPages();
  BuildMenus();
  BuildToolBar();
  BuildShortcuts();
  statusBar()->showMessage(QStringLiteral("Ready"));
  SetRuleSourceTitle(mainwindow::RuleSourceText(context_.ruleSource, context_.release));
  ApplySavedGeometry();
}

MainWindow::~MainWindow() {
  // Before the pages go: the import may still post to them.
  importView_->StopForClose();
  // Before the Swift and File Views, which may show its import.
  delete databaseView_;
  databaseView_ = nullptr;
}

void MainWindow::BuildPages() {
  const bool syntaxCheck = mainwindow::IsSyntaxCheck(context_.commandLine);
  const bool undefined = mainwindow::IsDatabaseUndefined(settings::ConnectionString());
  row_ = mainwindow::PageRow(syntaxCheck, undefined);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageRow"));
  const SwiftViewCodeTables codes{context_.swiftCodes, context_.qualifierCodes};
  for (const mainwindow::PageSlot& slot : row_) {
    QWidget* page = nullptr;
    switch (slot.id) {
      case PageId::kStart:
        startView_ = new StartViewWidget(*this, mainwindow::RowPosition(row_, PageId::kDatabase) >= 0, pages_);
        connect(startView_, &StartViewWidget::ExitRequested, this, &QWidget::close);
        page = startView_;
        break;
      case PageId::kImport: page = importView_ = new ImportViewWidget(*this, pages_); break;
      case PageId::kDatabase:
        if (slot.undefinedDatabase) {
          page = new UndefinedDatabasePage(pages_);
        } else {
          page = databaseView_ = new DatabaseViewWidget(*this, context_.database ? context_.database : &windowdb::Database, pages_);
        }
        break;
      case PageId::kSwift: page = swiftView_ = new SwiftViewWidget(*this, codes, pages_); break;
      case PageId::kFile: page = fileView_ = new FileViewWidget(*this, pages_); break;
      case PageId::kFormat: page = formatView_ = new FormatViewWidget(pages_); break;
      case PageId::kLog: page = logView_ = new LogViewWidget(pages_); break;
      case PageId::kMatching:
        page = matchingView_ =
            new MatchingViewWidget(*this, context_.database ? context_.database : &windowdb::Database, codes, pages_);
        break;
      default: break;
    }
    if (page != nullptr) pages_->addTab(page, ToQt(slot.caption));
  }
  // The syntax check shows no Import View, but "/FILE:" and dropped files
  // still go through one: kept out of sight, it imports into the Swift View.
  if (importView_ == nullptr) {
    importView_ = new ImportViewWidget(*this, this);
    importView_->hide();
  }
  if (context_.database) importView_->SetDatabase(context_.database);
  setCentralWidget(pages_);
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Application Setup"), this, [this] { OpenApplicationSetup(); });
  useSwiftDatabase_ = file->addAction(QStringLiteral("Use Swift Database"), this,
                                      [this] { UseFormatDatabase(rulesource::kSwiftDatabase); });
  useSecomDatabase_ = file->addAction(QStringLiteral("Use Secom Database"), this,
                                      [this] { UseFormatDatabase(rulesource::kSecomDatabase); });
  for (QAction* item : {useSwiftDatabase_, useSecomDatabase_}) item->setCheckable(true);
  ShowRuleSourceChecks();
  file->addSeparator();
  file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  const std::pair<const char*, PageId> pages[] = {{"Start View", PageId::kStart}, {"Import View", PageId::kImport},
                                                  {"Database View", PageId::kDatabase}, {"Swift View", PageId::kSwift},
                                                  {"File View", PageId::kFile}, {"Log View", PageId::kLog}};
  for (const auto& [text, id] : pages) {
    QAction* item = view->addAction(QString::fromLatin1(text), this, [this, page = id] { ActivatePage(page); });
    item->setEnabled(mainwindow::RowPosition(row_, id) >= 0);
  }
  view->addSeparator();
  QAction* statusBarItem = view->addAction(QStringLiteral("&Status Bar"));
  statusBarItem->setCheckable(true);
  statusBarItem->setChecked(true);
  connect(statusBarItem, &QAction::toggled, statusBar(), &QWidget::setVisible);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("&About Quorvale..."), this,
                  [this] { helpcommands::ShowAboutBox(this, context_.ruleSource, context_.release); });
  help->addAction(QStringLiteral("Supported Message Types"), this,
                  [this] { helpcommands::ShowSupportedTypes(*this, context_.ruleSource); });
  help->addAction(QStringLiteral("User Handbook (pdf)"), this, [] { helpcommands::OpenUserHandbook(); });
}

void MainWindow::BuildToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Tool Bar"));
  bar->setObjectName(QStringLiteral("ToolBar"));
  bar->setMovable(false);
  QStyle* s = style();
  const bool withImport = mainwindow::RowPosition(row_, PageId::kImport) >= 0;
  std::vector<QAction*> importing;  // greyed while an import runs
  auto add = [&](QStyle::StandardPixmap icon, const char* tip, auto slot, bool enabled) {
    QAction* action = bar->addAction(s->standardIcon(icon), QString::fromLatin1(tip));
    action->setToolTip(QString::fromLatin1(tip));
    action->setStatusTip(QString::fromLatin1(tip));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    if (enabled && icon != QStyle::SP_FileIcon && icon != QStyle::SP_MessageBoxInformation) importing.push_back(action);
  };
  add(QStyle::SP_DialogOpenButton, "Select messages file(s)",
      [this] {
        ActivatePage(PageId::kImport);
        importView_->SelectFiles();
      },
      withImport);
  add(QStyle::SP_MediaPlay, "Parse and show message file",
      [this] {
        ActivatePage(PageId::kImport);
        importView_->ParseAndShow();
      },
      withImport);
  add(QStyle::SP_BrowserReload, "Reload last shown message file", [this] { ReloadShownFile(); }, withImport);
  add(QStyle::SP_FileDialogContentsView, "Paste a SWIFT file from the clipboard", [this] { PasteFromClipboard(); },
      fileView_ != nullptr);
  add(QStyle::SP_FileIcon, "Print Swift View data grid", [this] { PrintSwiftGrid(); }, true);
  add(QStyle::SP_MessageBoxInformation, "About Quorvale",
      [this] { helpcommands::ShowAboutBox(this, context_.ruleSource, context_.release); }, true);
  connect(importView_, &ImportViewWidget::BusyChanged, this, [importing](bool busy) {
    for (QAction* action : importing) action->setEnabled(!busy);
  });
}

void MainWindow::BuildShortcuts() {
  auto shortcut = [this](const QKeySequence& keys, auto slot) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, slot);
  };
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { UseFileRuleEngine(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [this] { UseFormatDatabase(rulesource::kSwiftDatabase); });
  shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { UseFormatDatabase(rulesource::kSecomDatabase); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_I), [this] { PasteFromClipboard(); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteFromClipboard(); });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [this] { Navigate(mainwindow::NavigationKey::kNext); });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { Navigate(mainwindow::NavigationKey::kPrevious); });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_End), [this] { Navigate(mainwindow::NavigationKey::kLast); });
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Home), [this] { Navigate(mainwindow::NavigationKey::kFirst); });
  // Next and previous pane.
  shortcut(QKeySequence(Qt::Key_F6), [this] { focusNextChild(); });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { focusPreviousChild(); });
}

void MainWindow::SetRuleSourceTitle(const std::string& ruleSourceText) {
  setWindowTitle(ToQt(mainwindow::WindowTitle(ruleSourceText)));
}

void MainWindow::OpenApplicationSetup(const std::function<int(QDialog&)>& run) {
  try {
    SetupDialog dialog(this);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted) return;
    // The release as stored now names the title.
    context_.release = settings::StandardsRelease();
    SetRuleSourceTitle(mainwindow::RuleSourceText(context_.ruleSource, context_.release));
  } catch (const SException& e) {
    ShowMessage(e.Message(), msgbox::kIconWarning);
  }
}

// The check marks follow every change of the rule source, so that the menu
// never names a database that is no longer in use.
void MainWindow::ShowRuleSourceChecks() {
  useSwiftDatabase_->setChecked(context_.ruleSource == rulesource::kSwiftDatabase);
  useSecomDatabase_->setChecked(context_.ruleSource == rulesource::kSecomDatabase);
}

void MainWindow::UseFileRuleEngine() {
  SettingsStore::Instance().SetInt(kApplication, settings::kFormatDataBase, rulesource::kRuleFiles);
  context_.ruleSource = rulesource::kRuleFiles;
  ShowRuleSourceChecks();
  SetRuleSourceTitle(mainwindow::FileRuleEngineText());
}

void MainWindow::UseFormatDatabase(int source) {
  context_.ruleSource = source;
  ShowRuleSourceChecks();
  SetRuleSourceTitle(mainwindow::RuleSourceText(source, context_.release));
  std::string connected;
  {
    const WaitCursor wait;
    connected = rulesource::UseFormatDatabase(source, context_.release, context_.reloadCodeTables);
  }
  swiftView_->Grid()->viewport()->update();  // code words may have changed
  ShowMessage(connected);
}

void MainWindow::ApplySavedGeometry() {
  const int left = settings::MainWinPosLeft();
  const int top = settings::MainWinPosTop();
  const int right = settings::MainWinPosRight();
  const int bottom = settings::MainWinPosBottom();
  if (left >= 1 && top >= 1 && right >= 1 && bottom >= 1 && right > left && bottom > top) {
    setGeometry(left, top, right - left, bottom - top);
  } else {
    resize(800, 600);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  importView_->StopForClose();
  const QRect frame = geometry();
  SettingsStore& store = SettingsStore::Instance();
  store.SetInt(kApplication, settings::kMainWinPosLeft, frame.left());
  store.SetInt(kApplication, settings::kMainWinPosTop, frame.top());
  store.SetInt(kApplication, settings::kMainWinPosRight, frame.left() + frame.width());
  store.SetInt(kApplication, settings::kMainWinPosBottom, frame.top() + frame.height());
  event->accept();
}

void MainWindow::ActivatePage(PageId id) {
  const int at = mainwindow::RowPosition(row_, id);
  if (at >= 0) pages_->setCurrentIndex(at);
}

PageId MainWindow::ActivePage() const {
  const int at = pages_->currentIndex();
  return at >= 0 && at < static_cast<int>(row_.size()) ? row_[static_cast<std::size_t>(at)].id : PageId::kStart;
}

void MainWindow::SetLogText(const std::string& text) {
  if (logView_ != nullptr) logView_->SetText(text);
}

void MainWindow::ShowStatusText(const std::string& text) { statusBar()->showMessage(ToQt(text)); }

void MainWindow::DropFiles(const std::vector<std::string>& paths) {
  ActivatePage(PageId::kImport);
  raise();
  activateWindow();
  importView_->AddFiles(paths, true);
}

void MainWindow::OpenStartFile(const std::string& path) {
  if (!path.empty()) importView_->AddFiles({path}, true);
}

void MainWindow::Navigate(mainwindow::NavigationKey key) {
  if (importView_->IsBusy()) return;
  ImportViewModel& model = importView_->Model();
  const int number =
      mainwindow::NavigateLoadedFiles(key, model.CurrentNumber(), model.RowCount(), importView_->SelectedRow());
  model.SetCurrentNumber(number);
  SwiftImport* import = model.LoadedImport(number);
  if (import == nullptr) return;
  const WaitCursor wait;
  if (fileView_ != nullptr) {
    fileView_->ShowImportText(*import, false);
    fileView_->MarkErrors(*import);
  }
  swiftView_->ShowImport(*import, false);
}

void MainWindow::ReloadShownFile() {
  if (ActivePage() == PageId::kFile && fileView_ != nullptr) {
    fileView_->ReloadFile();
  } else {
    swiftView_->ReloadFile();
  }
}

void MainWindow::PasteFromClipboard() {
  if (fileView_ == nullptr) return;
  ActivatePage(PageId::kImport);
  fileView_->PasteFile();
}

void MainWindow::PrintSwiftGrid() {
  ActivatePage(PageId::kSwift);
  swiftView_->PrintGrid();
}

QAction* MainWindow::FindAction(const QString& text) const {
  for (QAction* action : findChildren<QAction*>()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}
