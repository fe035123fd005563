#include "ui/qt/SwiftViewWidget.h"

#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolTip>
#include <QVBoxLayout>
#include <ctime>
#include <iterator>

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "ui/model/SwiftViewCsv.h"
#include "ui/model/SwiftViewFilter.h"
#include "ui/qt/FileDrops.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FormatViewWidget.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"
#include "ui/qt/SwiftFilterDialog.h"
#include "ui/qt/SwiftFindDialog.h"
#include "ui/qt/SwiftGridDelegate.h"
#include "ui/qt/SwiftGridModel.h"
#include "ui/qt/SwiftGridPrinter.h"
#include "ui/qt/SwiftGridView.h"

namespace {

// "Text (*.x)|*.x|All (*.*)|*.*||" as Qt's name filters: the descriptions,
// whose parentheses hold the patterns.
QStringList NameFilters(std::string_view filter) {
  QStringList names;
  const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i].isEmpty()) names << parts[i];
  }
  return names;
}

// A chosen file name without any "." gets ".csv"; the folders do not count.
std::string ExportPath(const std::string& chosen) {
  const std::size_t slash = chosen.rfind('/');
  const std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  return chosen.substr(0, nameAt) + SwiftViewExportFileName(chosen.substr(nameAt));
}

constexpr int kFindOffsetX = 280;
constexpr int kFindOffsetY = 80;

}  // namespace

SwiftViewWidget::SwiftViewWidget(PageHost& host, SwiftViewCodeTables codes, QWidget* parent)
    : QWidget(parent), host_(host), runDialog_([](QDialog& dialog) { return dialog.exec(); }) {
  model_.SetCodeTables(codes);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = new SwiftGridView(this);
  grid_->setObjectName(QStringLiteral("SwiftGrid"));
  gridModel_ = new SwiftGridModel(model_, this);
  grid_->setModel(gridModel_);
  grid_->setItemDelegate(new SwiftGridDelegate(model_, grid_));
  grid_->header()->setStretchLastSection(true);
  layout->addWidget(grid_);

  connect(grid_, &QAbstractItemView::clicked, this, &SwiftViewWidget::OnClicked);
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { ToggleRow(SwiftGridModel::DataRow(index)); });
  connect(grid_, &SwiftGridView::BranchClicked, this, [this](const QModelIndex& index) {
    const int row = SwiftGridModel::DataRow(index);
    const WaitCursor wait;
    model_.ExpandRow(row, !model_.IsExpanded(row));
    SyncGrid();
  });

  BuildMenu();
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(grid_)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowContextMenu(mapToGlobal(pos)); });
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowContextMenu(grid_->viewport()->mapToGlobal(pos)); });

  new FileDropFilter(grid_->viewport(), host_);
  new FileDropFilter(this, host_);
}

SwiftViewWidget::~SwiftViewWidget() = default;

QTreeView* SwiftViewWidget::Grid() const { return grid_; }

void SwiftViewWidget::BuildMenu() {
  // One command per entry of swiftviewtext::kContextMenu, in its order.
  const std::function<void()> commands[] = {
      [this] { ShowLevel(1); },
      [this] { ShowLevel(2); },
      [this] { ShowLevel(3); },
      [this] { ShowLevel(255); },
      [this] { OpenFind(); },
      [this] { MessageFilter(); },
      [this] { ReloadFile(); },
      [this] { ShowErrorOfSelection(); },
      [this] { ShowOriginalOfSelection(); },
      [this] { ShowFormatOfSelection(); },
      [this] { CopyCellValue(); },
      [this] { PrintGrid(); },
      [this] { ExportDataCommand(); },
      [this] { ToggleViewMode(); },
      [] {},  // "Close Menue": the menu closes by itself
  };
  static_assert(std::size(commands) == std::size(swiftviewtext::kContextMenu));
  for (std::size_t i = 0; i < std::size(commands); ++i) {
    auto* action = new QAction(ToQt(swiftviewtext::kContextMenu[i]), this);
    if (commands[i]) {
      connect(action, &QAction::triggered, this, commands[i]);
    } else {
      action->setEnabled(false);
    }
    menuActions_ << action;
  }
}

QAction* SwiftViewWidget::FindAction(const QString& text) const {
  for (QAction* action : menuActions_) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void SwiftViewWidget::ShowContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  for (QAction* action : menuActions_) {
    if (action->text() == QLatin1String("Show Error/Warning...") ||
        action->text() == QLatin1String("Copy Cell Value") || action->text() == QLatin1String("Print Grid") ||
        action->text() == QLatin1String("Close Menue")) {
      menu.addSeparator();
    }
    menu.addAction(action);
  }
  menu.exec(globalPos);
}

// --- Rows and visibility ----------------------------------------------------

void SwiftViewWidget::ChangeRows(const std::function<void()>& change) {
  gridModel_->BeginReset();
  if (change) change();
  gridModel_->EndReset();
  FitColumns();
  SyncGrid();
}

void SwiftViewWidget::SyncGrid() {
  const bool rootShown = model_.RowCount() > 0 && model_.IsRowVisible(0);
  if (rootShown == gridModel_->RootRowsWithheld()) {
    ChangeRows(nullptr);  // the message rows appear or go: the root's rows change
    return;
  }
  if (!rootShown) return;
  grid_->ApplyExpansion([this] {
    const int rows = model_.RowCount();
    for (int row = 0; row < rows; ++row) {
      if (model_.HasChildren(row)) grid_->setExpanded(gridModel_->IndexOf(row, 0), model_.IsExpanded(row));
    }
  });
}

void SwiftViewWidget::FitColumns() {
  const int columns = model_.ColumnCount();
  if (columns == fittedColumns_ || columns == 0) return;
  fittedColumns_ = columns;
  // Widths by mode, in average characters: the message row's type and
  // description fit column 1, short columns stay narrow; the last stretches.
  static const std::vector<int> kCompact = {6, 58, 7, 10, 40};
  static const std::vector<int> kStandard = {6, 30, 50, 40};
  static const std::vector<int> kExtended = {6, 24, 34, 30, 11, 14, 30};
  const std::vector<int>& widths = columns == 5 ? kCompact : columns == 4 ? kStandard : kExtended;
  const int unit = grid_->fontMetrics().averageCharWidth();
  for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c) {
    grid_->setColumnWidth(c, widths[static_cast<std::size_t>(c)] * unit + 12);
  }
}

QModelIndex SwiftViewWidget::IndexOf(int dataRow, int column) const { return gridModel_->IndexOf(dataRow, column); }

int SwiftViewWidget::CurrentDataRow() const { return SwiftGridModel::DataRow(grid_->currentIndex()); }

void SwiftViewWidget::ShowImport(const SwiftImport& import, bool rejectedOnly) {
  const WaitCursor wait;
  lastTip_.reset();
  ChangeRows([&] {
    model_.SetRejectedOnly(rejectedOnly);
    model_.ShowImport(&import);
  });
}

void SwiftViewWidget::ClearGrid() {
  lastTip_.reset();
  ChangeRows([this] { model_.ShowImport(nullptr); });
}

void SwiftViewWidget::ShowLevel(int level) {
  const WaitCursor wait;
  model_.ShowLevel(level);
  SyncGrid();
}

void SwiftViewWidget::ToggleRow(int dataRow) {
  if (dataRow < 0) return;
  const WaitCursor wait;
  model_.ToggleRow(dataRow);
  SyncGrid();
}

void SwiftViewWidget::ToggleViewMode() {
  const WaitCursor wait;
  ChangeRows([this] { model_.ToggleViewMode(); });
}

// --- Balloons -----------------------------------------------------------------

void SwiftViewWidget::OnClicked(const QModelIndex& index) {
  const int row = SwiftGridModel::DataRow(index);
  lastTip_ = model_.ClickTip(row, index.column());
  if (!lastTip_) {
    QToolTip::hideText();
    return;
  }
  const QRect anchor = grid_->visualRect(IndexOf(row, lastTip_->anchorColumn));
  const QPoint at = grid_->viewport()->mapToGlobal(anchor.topLeft() + QPoint(10, 10));
  const QString html = QStringLiteral("<b>%1</b><br>%2")
                           .arg(ToQt(lastTip_->title).toHtmlEscaped(),
                                ToQt(lastTip_->text).toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
  QToolTip::showText(at, html, grid_->viewport(), anchor);
}

// --- Find and filter ----------------------------------------------------------

void SwiftViewWidget::OpenFind() {
  if (find_ == nullptr) {
    find_ = new SwiftFindDialog(model_, this);
    connect(find_, &SwiftFindDialog::Searched, this, &SwiftViewWidget::OnSearched);
    connect(find_, &SwiftFindDialog::Closed, this, [this] { gridModel_->StylesChanged(); });
  }
  find_->Open(settings::ShowCompctMode());
  find_->move(mapToGlobal(QPoint(kFindOffsetX, kFindOffsetY)));
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void SwiftViewWidget::OnSearched(const SwiftViewFind::Result& result) {
  if (result.status != SwiftViewFind::Status::kFound) return;
  {
    const WaitCursor wait;
    SyncGrid();  // Find Next shows every level
  }
  const QModelIndex found = IndexOf(result.row, result.column);
  grid_->setCurrentIndex(found);
  grid_->scrollTo(found, QAbstractItemView::PositionAtTop);
  gridModel_->StylesChanged();
}

void SwiftViewWidget::MessageFilter() {
  SwiftFilterDialog dialog(SwiftViewFilterTypes(model_), SwiftViewFilterColumns(settings::ShowCompctMode()), this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  ApplyFilter(dialog.Filter());
}

void SwiftViewWidget::ApplyFilter(const SwiftViewFilter& filter) {
  const WaitCursor wait;
  // A bad pattern leaves the fresh fill, which is shown as well.
  ChangeRows([&] { ApplySwiftViewFilter(model_, filter); });
}

// --- Other pages ----------------------------------------------------------------

void SwiftViewWidget::ShowErrorOfSelection() {
  const SwiftParsedMessage* message = model_.MessageOf(CurrentDataRow());
  FileViewWidget* fileView = host_.FileView();
  if (message == nullptr || fileView == nullptr || model_.CurrentImport() == nullptr) return;
  if (message->errorText.empty()) return;
  host_.ActivatePage(mainwindow::PageId::kFile);
  fileView->ShowError(*model_.CurrentImport(), *message);
}

void SwiftViewWidget::ShowOriginalOfSelection() {
  const SwiftParsedMessage* message = model_.MessageOf(CurrentDataRow());
  FileViewWidget* fileView = host_.FileView();
  if (message == nullptr || fileView == nullptr || model_.CurrentImport() == nullptr) return;
  host_.ActivatePage(mainwindow::PageId::kFile);
  fileView->ShowOriginalMessage(*model_.CurrentImport(), *message);
}

void SwiftViewWidget::ShowFormatOfSelection() {
  const int row = CurrentDataRow();
  const SwiftParsedMessage* message = model_.MessageOf(row);
  FormatViewWidget* formatView = host_.FormatView();
  if (message == nullptr || formatView == nullptr) return;
  host_.ActivatePage(mainwindow::PageId::kFormat);
  formatView->ShowMessageType(message->messageType, model_.FormatTagNoOf(row));
}

void SwiftViewWidget::ReloadFile() {
  ImportViewWidget* importView = host_.ImportView();
  if (model_.CurrentImport() == nullptr || importView == nullptr) return;
  QPointer<SwiftViewWidget> self(this);
  importView->ReloadFiles([self](bool ok) {
    if (!ok || self == nullptr) return;
    ImportViewWidget* view = self->host_.ImportView();
    const SwiftImport* import = view != nullptr ? view->Model().CurrentImport() : nullptr;
    if (import == nullptr) return;
    const WaitCursor wait;
    if (FileViewWidget* fileView = self->host_.FileView()) {
      fileView->ShowImportText(*import, false);
      fileView->MarkErrors(*import);
    }
    self->ShowImport(*import, false);
  });
}

// --- Clipboard, printing, export ------------------------------------------------

void SwiftViewWidget::CopyCellValue() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  QGuiApplication::clipboard()->setText(ToQt(model_.CellText(SwiftGridModel::DataRow(current), current.column())));
}

void SwiftViewWidget::PrintGrid() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  PrintGridTo(printer);
}

void SwiftViewWidget::PrintGridTo(QPrinter& printer) {
  std::vector<int> widths;
  for (int c = 0; c < model_.ColumnCount(); ++c) widths.push_back(grid_->columnWidth(c));
  int pages = 0;
  {
    const WaitCursor wait;
    pages = PrintSwiftGrid(model_, printer, widths, std::time(nullptr));
  }
  if (pages == 0) ShowWarning("Can't start printing.");
}

void SwiftViewWidget::ExportDataCommand() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(NameFilters(swiftviewtext::kExportDialogFilter));
  dialog.selectFile(ToQt(SwiftViewDefaultExportName()));
  if (runDialog_(dialog) != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty() || chosen.first().isEmpty()) return;
  ExportData(ExportPath(PathFromQt(chosen.first())));
}

bool SwiftViewWidget::ExportData(const std::string& path) {
  const WaitCursor wait;
  return ExportSwiftViewGrid(model_, path).ok();
}
