#include "ui/qt/ImportViewWidget.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>
#include <ctime>
#include <span>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "db/ImportStore.h"
#include "db/SaveImports.h"
#include "keys/MatchKeyDefinitions.h"
#include "keys/ReferenceDefinitions.h"
#include "sql/DBInterface.h"
#include "model/SwiftImport.h"
#include "ui/qt/FileDrops.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/ImportChooserFilter.h"
#include "ui/qt/ImportFileTable.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"
#include "ui/qt/SwiftViewWidget.h"
#include "ui/qt/WindowDatabase.h"
#include "xml/XmlExportCommand.h"

namespace {

constexpr const char* kBusyText = "An import is running.";
constexpr int kProgressSteps = 1000;

std::vector<std::string> FileNames(const std::vector<SwiftImport*>& imports) {
  std::vector<std::string> names;
  for (const SwiftImport* import : imports) names.push_back(import->fileName);
  return names;
}

}  // namespace

// What the save's worker needs, made on the window's thread.
struct SaveJob {
  std::string connection;
  int timeout = 0;
  bool bulk = false;
  bool checkConstraints = true;
  db::StoreOptions options;
  keys::MatchKeyDefinitions matchKeys;
  keys::ReferenceDefinitions references;
  std::vector<SwiftImport*> imports;
  db::SaveHooks hooks;
};

namespace {

mainwindow::PageId PageOf(ImportViewPage page) {
  switch (page) {
    case ImportViewPage::kImport:
      return mainwindow::PageId::kImport;
    case ImportViewPage::kSwiftView:
      return mainwindow::PageId::kSwift;
    case ImportViewPage::kFileView:
      return mainwindow::PageId::kFile;
    case ImportViewPage::kLog:
      return mainwindow::PageId::kLog;
  }
  return mainwindow::PageId::kImport;
}

}  // namespace

ImportViewWidget::ImportViewWidget(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), model_(std::make_unique<ImportViewModel>()) {
  model_->SetHost(this);

  table_ = new ImportFileTable(this);
  list_ = new QTreeView(this);
  list_->setObjectName(QStringLiteral("ImportFileList"));
  list_->setModel(table_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->header()->setStretchLastSection(false);
  for (int c = 0; c < ImportViewModel::kColumnCount; ++c) {
    list_->header()->resizeSection(c, ImportViewModel::ColumnWidth(c));
  }
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) ShowRow(index.row(), false);
  });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(list_->viewport()->mapToGlobal(at));
  });

  const std::pair<ImportViewCommand, const char*> buttons[] = {
      {ImportViewCommand::kSelectFiles, "Select File(s)"},
      {ImportViewCommand::kClearSelection, "Clear Selection"},
      {ImportViewCommand::kShowMessages, "Show Messages"},
      {ImportViewCommand::kShowRejected, "Show Rejected"},
      {ImportViewCommand::kStartImport, "Start Import"},
      {ImportViewCommand::kSaveToDb, "Save to DB"},
      {ImportViewCommand::kXmlExport, "XML Export"}};
  auto* buttonRow = new QHBoxLayout;
  buttons_.resize(std::size(buttons), nullptr);
  for (const auto& [command, text] : buttons) {
    auto* button = new QPushButton(QString::fromLatin1(text), this);
    buttons_[static_cast<std::size_t>(command)] = button;
    buttonRow->addWidget(button);
  }
  buttonRow->addStretch();
  connect(Button(ImportViewCommand::kSelectFiles), &QPushButton::clicked, this, [this] { SelectFiles(); });
  connect(Button(ImportViewCommand::kClearSelection), &QPushButton::clicked, this,
          [this] { ClearSelection(); });
  connect(Button(ImportViewCommand::kShowMessages), &QPushButton::clicked, this, [this] { ShowMessages(); });
  connect(Button(ImportViewCommand::kShowRejected), &QPushButton::clicked, this, [this] { ShowRejected(); });
  connect(Button(ImportViewCommand::kStartImport), &QPushButton::clicked, this, [this] { StartImport(); });
  connect(Button(ImportViewCommand::kXmlExport), &QPushButton::clicked, this, [this] { XmlExport(); });
  connect(Button(ImportViewCommand::kSaveToDb), &QPushButton::clicked, this, [this] { SaveToDb(); });

  logBox_ = new QPlainTextEdit(this);
  logBox_->setObjectName(QStringLiteral("ImportLog"));
  logBox_->setReadOnly(true);
  logBox_->setLineWrapMode(QPlainTextEdit::NoWrap);

  progress_ = new QProgressBar(this);
  progress_->setRange(0, kProgressSteps);
  progress_->setValue(0);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelImport(); });
  auto* progressRow = new QHBoxLayout;
  progressRow->addWidget(progress_, 1);
  progressRow->addWidget(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_, 3);
  layout->addLayout(buttonRow);
  layout->addWidget(logBox_, 2);
  layout->addLayout(progressRow);

  new FileDropFilter(this, host_);
  new FileDropFilter(list_->viewport(), host_);
  // A close of the window waits for a running import (cancelled) first.
  window_ = host_.WindowWidget();
  if (window_ != nullptr) window_->installEventFilter(this);
  UpdateCommands();
}

ImportViewWidget::~ImportViewWidget() {
  StopForClose();
  while (waitCursors_ > 0) SetWaitCursor(false);
}

void ImportViewWidget::StopForClose() {
  closing_ = true;
  WaitForImport();
}

QPushButton* ImportViewWidget::Button(ImportViewCommand command) const {
  const auto at = static_cast<std::size_t>(command);
  return at < buttons_.size() ? buttons_[at] : nullptr;
}

// --- Commands ---

void ImportViewWidget::SelectFiles() {
  if (busy_) return;
  const QStringList chosen = QFileDialog::getOpenFileNames(
      host_.WindowWidget(), QStringLiteral("Select File(s)"),
      PathToQt(ImportViewModel::FileChooserStartFolder()),
      QtNameFilters(ImportViewModel::FileChooserFilter()).join(QStringLiteral(";;")));
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(PathFromQt(path));
  model_->FilesChosen(paths);  // an empty list is the chooser's Cancel
}

void ImportViewWidget::ParseAndShow() {
  if (busy_) {
    host_.ShowStatusText(kBusyText);
    return;
  }
  if (model_->RowCount() == 0) {
    SelectFiles();
    if (model_->RowCount() == 0) return;
  }
  const int row = SelectedRow();
  RunImport([this, row](int result) {
    if (result == 0) model_->Show(row);
  });
}

void ImportViewWidget::AddFiles(const std::vector<std::string>& paths, bool importNow) {
  if (busy_) {
    host_.ShowStatusText(kBusyText);
    return;
  }
  model_->AddFiles(paths, false);
  if (importNow) ShowRow(-1, false);
}

void ImportViewWidget::ReloadFiles(std::function<void(bool ok)> done) {
  if (busy_) {
    host_.ShowStatusText(kBusyText);
    if (done) done(false);
    return;
  }
  if (model_->RowCount() == 0) {
    if (done) done(model_->Import() == 0);  // nothing to read: no worker needed
    return;
  }
  RunImport([done = std::move(done)](int result) {
    if (done) done(result == 0);
  });
}

int ImportViewWidget::SelectedRow() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void ImportViewWidget::CancelImport() {
  if (busy_) model_->RequestCancel();
}

void ImportViewWidget::StartImport() { RunImport(nullptr); }

void ImportViewWidget::ShowMessages() { ShowRow(SelectedRow(), false); }

void ImportViewWidget::ShowRejected() { ShowRow(SelectedRow(), true); }

void ImportViewWidget::ClearSelection() {
  if (!busy_) model_->ClearSelection();
}

void ImportViewWidget::XmlExport() {
  if (busy_) return;
  const xmlexport::XmlExportDialog setup = xmlexport::MakeXmlExportDialog(std::time(nullptr));
  QFileDialog dialog(host_.WindowWidget(), QStringLiteral("XML Export"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(ToQt(setup.defaultExtension));
  dialog.setNameFilters(QtNameFilters(setup.filter));
  if (!setup.initialFolder.empty()) dialog.setDirectory(PathToQt(setup.initialFolder));
  dialog.selectFile(ToQt(setup.defaultFileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  ExportXml(PathFromQt(dialog.selectedFiles().front()));
}

bool ImportViewWidget::ExportXml(const std::string& path) {
  if (busy_) return false;
  std::vector<const SwiftImport*> imports;
  for (int number = 1; number <= model_->ImportCount(); ++number)
    imports.push_back(model_->LoadedImport(number));
  try {
    const WaitCursor wait;
    xmlexport::RunXmlExportCommand(std::span<const SwiftImport* const>(imports), path);
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    return false;
  }
  return true;
}

QMenu* ImportViewWidget::MakeContextMenu() {
  auto* menu = new QMenu(this);
  auto add = [&](const char* text, ImportViewCommand command, auto slot) {
    QAction* action = menu->addAction(QString::fromLatin1(text), this, slot);
    action->setEnabled(!busy_ && model_->IsEnabled(command));
  };
  add("Select File(s)", ImportViewCommand::kSelectFiles, [this] { SelectFiles(); });
  add("Reload File(s)", ImportViewCommand::kStartImport, [this] { StartImport(); });
  add("Swift View", ImportViewCommand::kShowMessages, [this] { ShowMessages(); });
  menu->addSeparator();
  menu->addAction(QStringLiteral("Close Menue"));  // only closes the menu
  return menu;
}

// --- Import off the window's thread ---

void ImportViewWidget::ShowRow(int row, bool rejectedOnly) {
  if (busy_) return;
  auto show = [this, row, rejectedOnly] {
    if (rejectedOnly) {
      model_->ShowRejected(row);
    } else {
      model_->Show(row);
    }
  };
  if (model_->ImportCount() > 0) {
    show();
    return;
  }
  // Nothing imported yet: the import first; its failure ends Show.
  RunImport([show](int result) {
    if (result == 0) show();
  });
}

bool ImportViewWidget::RunImport(std::function<void(int result)> then) {
  if (busy_ || model_->RowCount() == 0) return false;
  // The views let go of the imports the worker is about to destroy.
  ClearViews();
  model_->ResetCancel();
  model_->PrepareImport();
  progress_->setValue(0);
  RunWorker([this] { return model_->Import(); }, std::move(then));
  return true;
}

void ImportViewWidget::RunWorker(std::function<int()> job, std::function<void(int result)> then) {
  busy_ = true;
  finished_.store(false);
  result_ = 0;
  error_ = nullptr;
  then_ = std::move(then);
  UpdateCommands();
  worker_ = std::thread([this, job = std::move(job)] {
    try {
      result_ = job();
    } catch (...) {
      error_ = std::current_exception();
      result_ = -1;
    }
    finished_.store(true);
    QMetaObject::invokeMethod(
        this, [this] { FinishImport(); }, Qt::QueuedConnection);
  });
}

void ImportViewWidget::SaveToDb(std::function<void(bool saved)> then) {
  if (busy_) {
    host_.ShowStatusText(kBusyText);
    if (then) then(false);
    return;
  }
  std::vector<SwiftImport*> imports;
  for (int number = 1; number <= model_->ImportCount(); ++number) imports.push_back(model_->LoadedImport(number));
  if (imports.empty()) {
    if (then) then(false);
    return;
  }
  // Read here: the settings, the key definitions (their warnings) and the
  // program's connection belong to the window's thread.
  sql::DBInterface& program = database_ ? database_() : windowdb::Database();
  auto job = std::make_shared<SaveJob>();
  job->connection = program.ConnectionString();
  job->timeout = program.CommandTimeout();
  job->bulk = program.BulkInsert();
  job->checkConstraints = program.CheckConstraints();
  job->options = db::StoreOptions::FromSettings();
  job->matchKeys.Load();
  job->references.LoadReferenceDefinitions();
  job->imports = imports;

  db::SaveHooks& hooks = job->hooks;
  hooks.confirm = [](const std::string& caption, const std::string& text) {
    return ShowMessageTitled(text, caption, msgbox::kOkCancel | msgbox::kIconInformation) == msgbox::kIdOk;
  };
  hooks.pageText = [this](const std::string& text) {
    OnWindowThread([this, text] {
      QString shown = ToQt(text);
      shown.remove(QLatin1Char('\r'));
      logBox_->setPlainText(shown);
    });
  };
  hooks.progress = [this](std::int64_t position, std::int64_t range) {
    const int value = range > 0 ? static_cast<int>(std::min(position, range) * kProgressSteps / range) : 0;
    OnWindowThread([this, value] { progress_->setValue(value); });
  };
  hooks.importStatus = [this, paths = FileNames(imports)](std::size_t index, int status) {
    if (index >= paths.size()) return;
    OnWindowThread([this, path = paths[index], status] { model_->SetFileStatus(path, status); });
  };
  saving_ = true;
  progress_->setValue(0);
  RunWorker(
      [job] {
        try {
          sql::DBInterface database;
          database.SetCommandTimeout(job->timeout);
          database.ConnectOrThrow(job->connection);
          database.SetBulkInsert(job->bulk);
          database.SetCheckConstraints(job->checkConstraints);
          db::ImportStore store(database, job->options, &job->matchKeys, &job->references);
          return db::SaveImportsReplacing(store, job->imports, false, job->hooks) ? 1 : 0;
        } catch (const SException& e) {
          // No connection, or a check or deletion failed: a warning, not the end of the program.
          ShowMessage(e.Message(), msgbox::kIconWarning);
          return 0;
        }
      },
      [then = std::move(then)](int result) {
        if (then) then(result == 1);
      });
}

void ImportViewWidget::FinishImport() {
  if (!busy_ || !finished_.load()) return;
  if (worker_.joinable()) worker_.join();
  busy_ = false;
  saving_ = false;
  table_->SetRows(model_->Files());
  progress_->setValue(0);
  UpdateCommands();
  std::function<void(int)> then = std::move(then_);
  then_ = nullptr;
  if (error_) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
  if (then && !closing_) then(result_);
}

void ImportViewWidget::WaitForImport() {
  if (!busy_) return;
  model_->RequestCancel();
  // The worker may wait for a message box on this thread: keep events going.
  while (!finished_.load()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    if (!finished_.load()) QThread::msleep(2);
  }
  // What the worker posted (rows, log, its end) in order, before anything else.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  FinishImport();
}

bool ImportViewWidget::eventFilter(QObject* watched, QEvent* event) {
  // The window, not host_: events can come while the main window is destroyed.
  if (event->type() == QEvent::Close && watched == window_) WaitForImport();
  return QWidget::eventFilter(watched, event);
}

void ImportViewWidget::OnWindowThread(std::function<void()> f) {
  if (QThread::currentThread() == thread()) {
    f();
    return;
  }
  QMetaObject::invokeMethod(
      this,
      [this, f = std::move(f)] {
        if (!closing_) f();
      },
      Qt::QueuedConnection);
}

void ImportViewWidget::ClearViews() {
  if (SwiftViewWidget* swift = host_.SwiftView()) swift->ClearGrid();
  if (FileViewWidget* file = host_.FileView()) file->Clear();
}

void ImportViewWidget::UpdateCommands() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto command = static_cast<ImportViewCommand>(i);
    const bool enabled = !busy_ && model_->IsEnabled(command);
    buttons_[i]->setEnabled(enabled);
  }
  // A save runs to its end (a half-stored import would stay behind).
  cancel_->setEnabled(busy_ && !saving_);
  // An idle bar shows no "0%".
  progress_->setTextVisible(busy_);
  Q_EMIT BusyChanged(busy_);
}

// --- ImportViewHost: on the worker while an import runs ---

void ImportViewWidget::RowsRebuilt() {
  std::vector<ImportFileEntry> rows = model_->Files();
  OnWindowThread([this, rows = std::move(rows)]() mutable {
    table_->SetRows(std::move(rows));
    if (!busy_) UpdateCommands();
  });
}

void ImportViewWidget::RowChanged(int row) {
  if (row < 0 || row >= model_->RowCount()) return;
  const ImportFileEntry entry = model_->Files()[static_cast<std::size_t>(row)];
  OnWindowThread([this, row, entry] { table_->SetRow(row, entry); });
}

void ImportViewWidget::ImportProgress(int /*row*/, std::int64_t bytesRead, std::int64_t fileSize) {
  const int value =
      fileSize > 0 ? static_cast<int>(std::min<std::int64_t>(bytesRead, fileSize) * kProgressSteps / fileSize)
                   : 0;
  OnWindowThread([this, value] { progress_->setValue(value); });
}

void ImportViewWidget::LogTextChanged(const std::string& text) {
  OnWindowThread([this, text] {
    QString shown = ToQt(text);
    shown.remove(QLatin1Char('\r'));
    logBox_->setPlainText(shown);
    logBox_->verticalScrollBar()->setValue(logBox_->verticalScrollBar()->maximum());
    host_.SetLogText(text);
  });
}

void ImportViewWidget::ClearLogView() {
  OnWindowThread([this] { host_.SetLogText(std::string()); });
}

void ImportViewWidget::ClearSwiftView() {
  // During a worker's import the views were cleared before it started.
  if (QThread::currentThread() == thread()) ClearViews();
}

void ImportViewWidget::ActivatePage(ImportViewPage page) {
  OnWindowThread([this, page] { host_.ActivatePage(PageOf(page)); });
}

void ImportViewWidget::SetWaitCursor(bool on) {
  // The worker's import shows its progress bar instead.
  if (QThread::currentThread() != thread()) return;
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursors_;
  } else if (waitCursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursors_;
  }
}

void ImportViewWidget::ShowImportText(const SwiftImport& import, bool rejectedOnly) {
  if (FileViewWidget* file = host_.FileView()) file->ShowImportText(import, rejectedOnly);
}

void ImportViewWidget::MarkErrors(const SwiftImport& import) {
  if (FileViewWidget* file = host_.FileView()) file->MarkErrors(import);
}

void ImportViewWidget::ShowImport(const SwiftImport& import, bool rejectedOnly) {
  SwiftViewWidget* swift = host_.SwiftView();
  if (swift == nullptr) return;
  swift->ShowImport(import, rejectedOnly);
  if (swift->Grid() != nullptr) swift->Grid()->setFocus();
}
