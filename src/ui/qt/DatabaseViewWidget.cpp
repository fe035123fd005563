#include "ui/qt/DatabaseViewWidget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "model/SwiftImport.h"
#include "ui/model/DatabaseViewRows.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/GridColumns.h"
#include "ui/qt/ListGridModel.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtDates.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SwiftViewWidget.h"

namespace {

constexpr int kProgressSteps = 1000;

mainwindow::PageId PageOf(DatabaseViewPage page) {
  switch (page) {
    case DatabaseViewPage::kDatabase:
      return mainwindow::PageId::kDatabase;
    case DatabaseViewPage::kSwiftView:
      return mainwindow::PageId::kSwift;
    case DatabaseViewPage::kFileView:
      return mainwindow::PageId::kFile;
  }
  return mainwindow::PageId::kDatabase;
}

}  // namespace

DatabaseViewWidget::DatabaseViewWidget(PageHost& host, DatabaseSource database, QWidget* parent)
    : QWidget(parent), host_(host), database_(std::move(database)) {
  setObjectName(QStringLiteral("DatabaseView"));
  BuildControls();
}

DatabaseViewWidget::~DatabaseViewWidget() {
  if (model_) {
    // The views may still show the page's own import.
    ClearSwiftView();
    model_->Close();
  }
  while (waitCursors_ > 0) SetWaitCursor(false);
}

void DatabaseViewWidget::BuildControls() {
  from_ = new QDateEdit(this);
  to_ = new QDateEdit(this);
  for (QDateEdit* picker : {from_, to_}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connect(picker, &QDateEdit::dateChanged, this, [this] {
      if (!updating_ && model_) model_->SetDateRange(FromQDate(from_->date()), FromQDate(to_->date()));
    });
  }
  importMode_ = new QRadioButton(QStringLiteral("File View"), this);
  messageMode_ = new QRadioButton(QStringLiteral("Message View"), this);
  auto* modes = new QButtonGroup(this);
  modes->addButton(importMode_);
  modes->addButton(messageMode_);
  importMode_->setChecked(true);
  connect(importMode_, &QRadioButton::toggled, this, [this](bool on) {
    if (!updating_ && on) SetMode(DatabaseListMode::kImports);
  });
  connect(messageMode_, &QRadioButton::toggled, this, [this](bool on) {
    if (!updating_ && on) SetMode(DatabaseListMode::kMessages);
  });

  filterLabel_ = new QLabel(ToQt(dbviewtext::kFileNameLabel), this);
  filterPart_ = new QComboBox(this);
  for (std::string_view part : dbviewtext::kFilterParts) filterPart_->addItem(ToQt(part));
  connect(filterPart_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (!updating_ && model_) model_->SetFilterPart(index);
  });
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("DatabaseFilterText"));
  filter_->installEventFilter(this);
  connect(filter_, &QLineEdit::textEdited, this, [this] { TakeFilters(); });
  connect(filter_, &QLineEdit::returnPressed, this, [this] { Refresh(); });
  typeLabel_ = new QLabel(ToQt(dbviewtext::kTypeLabel), this);
  type_ = new QLineEdit(this);
  type_->setMaximumWidth(90);
  connect(type_, &QLineEdit::textEdited, this, [this] { TakeFilters(); });
  connect(type_, &QLineEdit::returnPressed, this, [this] { Refresh(); });
  limit_ = new QLineEdit(this);
  limit_->setValidator(new QIntValidator(0, 99999999, limit_));
  limit_->setMaximumWidth(80);
  connect(limit_, &QLineEdit::textEdited, this, [this] { TakeFilters(); });

  refresh_ = new QPushButton(QStringLiteral("Refresh View"), this);
  showImport_ = new QPushButton(QStringLiteral("Show Import"), this);
  deleteSelected_ = new QPushButton(QStringLiteral("Delete Selected"), this);
  deleteAll_ = new QPushButton(QStringLiteral("Delete all shown Imports"), this);
  connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(showImport_, &QPushButton::clicked, this, [this] { ShowSelectedImport(); });
  connect(deleteSelected_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(deleteAll_, &QPushButton::clicked, this, [this] { DeleteAllShown(); });

  ListGridModel::Source source;
  source.columnCount = [this] { return model_ ? model_->ColumnCount() : 0; };
  source.rowCount = [this] { return model_ ? model_->RowCount() : 0; };
  source.title = [this](int column) { return model_ ? model_->ColumnTitle(column) : std::string(); };
  source.cell = [this](int row, int column) { return model_ ? model_->CellText(row, column) : std::string(); };
  source.background = [](int column) { return dbviewrows::CellBackground(column); };
  table_ = new ListGridModel(std::move(source), this);
  grid_ = new QTreeView(this);
  grid_->setObjectName(QStringLiteral("DatabaseGrid"));
  grid_->setModel(table_);
  grid_->setRootIsDecorated(false);
  grid_->setUniformRowHeights(true);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->header()->setStretchLastSection(true);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (model_) model_->SetFocusedRow(index.isValid() ? index.row() : -1);
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (model_ && index.isValid()) model_->RowDoubleClicked(index.row());
  });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (!model_) return;
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    menu->exec(grid_->viewport()->mapToGlobal(at));
  });

  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(QStringLiteral("Import date from"), this));
  dates->addWidget(from_);
  dates->addSpacing(12);
  dates->addWidget(new QLabel(QStringLiteral("Import date to"), this));
  dates->addWidget(to_);
  dates->addSpacing(24);
  dates->addWidget(importMode_);
  dates->addWidget(messageMode_);
  dates->addStretch();

  auto* filters = new QHBoxLayout;
  filters->addWidget(filterLabel_);
  filters->addWidget(filterPart_);
  filters->addWidget(filter_, 1);
  filters->addSpacing(12);
  filters->addWidget(typeLabel_);
  filters->addWidget(type_);
  filters->addSpacing(12);
  filters->addWidget(new QLabel(QStringLiteral("Show max."), this));
  filters->addWidget(limit_);
  filters->addWidget(new QLabel(QStringLiteral("entries"), this));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {refresh_, showImport_, deleteSelected_, deleteAll_}) buttons->addWidget(button);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dates);
  layout->addLayout(filters);
  layout->addLayout(buttons);
  layout->addWidget(grid_, 1);
  // Showing the page puts the focus on the list, not on the first date.
  setFocusProxy(grid_);
  ArrangeForMode();
}

void DatabaseViewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Open();
}

void DatabaseViewWidget::Open() {
  if (model_) return;
  model_ = std::make_unique<DatabaseViewModel>(database_());
  model_->SetHost(this);
  ShowState();
  model_->Open();
}

void DatabaseViewWidget::ShowState() {
  updating_ = true;
  from_->setDate(ToQDate(model_->FromDate()));
  to_->setDate(ToQDate(model_->ToDate()));
  const bool messages = model_->Mode() == DatabaseListMode::kMessages;
  importMode_->setChecked(!messages);
  messageMode_->setChecked(messages);
  filter_->setText(ToQt(model_->FilterText()));
  filterPart_->setCurrentIndex(model_->FilterPart());
  type_->setText(ToQt(model_->TypeFilter()));
  limit_->setText(QString::number(model_->RowLimit()));
  updating_ = false;
  ArrangeForMode();
}

void DatabaseViewWidget::ArrangeForMode() {
  auto shown = [this](DatabaseViewControl control) {
    if (model_) return model_->IsShown(control);
    return control != DatabaseViewControl::kFilterPartChoice && control != DatabaseViewControl::kTypeFilter;
  };
  filterLabel_->setVisible(shown(DatabaseViewControl::kFileNameLabel));
  filterPart_->setVisible(shown(DatabaseViewControl::kFilterPartChoice));
  typeLabel_->setVisible(shown(DatabaseViewControl::kTypeFilter));
  type_->setVisible(shown(DatabaseViewControl::kTypeFilter));
  showImport_->setVisible(shown(DatabaseViewControl::kShowImport));
  deleteSelected_->setVisible(shown(DatabaseViewControl::kDeleteSelected));
  deleteAll_->setVisible(shown(DatabaseViewControl::kDeleteAllShown));
}

void DatabaseViewWidget::TakeFilters() {
  if (updating_ || !model_) return;
  model_->SetFilterText(FromQt(filter_->text()));
  model_->SetTypeFilter(FromQt(type_->text()));
  bool ok = false;
  const int limit = limit_->text().toInt(&ok);
  if (ok) model_->SetRowLimit(limit);
}

bool DatabaseViewWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::FocusOut && model_) {
    TakeFilters();
    model_->FilterTextFocusLost();
  }
  return QWidget::eventFilter(watched, event);
}

// --- Commands ---

void DatabaseViewWidget::Refresh() {
  Open();
  TakeFilters();
  model_->Refresh();
}

void DatabaseViewWidget::SetMode(DatabaseListMode mode) {
  Open();
  TakeFilters();
  model_->SetMode(mode);
  ShowState();
}

void DatabaseViewWidget::ShowSelectedImport() {
  Open();
  model_->ShowSelectedImport();
}

void DatabaseViewWidget::DeleteSelected() {
  Open();
  model_->DeleteSelected();
}

void DatabaseViewWidget::DeleteAllShown() {
  Open();
  model_->DeleteAllShown();
}

QMenu* DatabaseViewWidget::MakeContextMenu() {
  Open();
  auto* menu = new QMenu(this);
  auto add = [&](const char* text, DatabaseViewMenu entry, auto slot) {
    QAction* action = menu->addAction(QString::fromLatin1(text), this, slot);
    action->setEnabled(model_->IsEnabled(entry));
  };
  if (model_->Mode() == DatabaseListMode::kMessages) {
    add("Show all messages", DatabaseViewMenu::kShowAllMessages, [this] { Refresh(); });
    add("Show selected message", DatabaseViewMenu::kShowSelectedMessage, [this] { model_->ShowSelectedMessage(); });
    add("Show all related messages", DatabaseViewMenu::kShowRelated, [this] { model_->ShowRelatedMessages(); });
    add("Show all in Swift View", DatabaseViewMenu::kShowAllInSwiftView, [this] { model_->ShowAllInSwiftView(); });
  } else {
    add("Show selected import", DatabaseViewMenu::kShowSelectedImport, [this] { ShowSelectedImport(); });
  }
  menu->addSeparator();
  menu->addAction(QStringLiteral("Close Menu"));  // only closes the menu
  return menu;
}

// --- DatabaseViewHost ---

void DatabaseViewWidget::RowsRebuilt() {
  table_->Reset();
  if (model_) {
    FitColumns(*grid_, *grid_->header(), model_->ColumnCount(), [this](int c) { return model_->ColumnWidth(c); });
  }
  ArrangeForMode();
}

void DatabaseViewWidget::ActivatePage(DatabaseViewPage page) { host_.ActivatePage(PageOf(page)); }

void DatabaseViewWidget::ClearSwiftView() {
  if (SwiftViewWidget* swift = host_.SwiftView()) swift->ClearGrid();
  if (FileViewWidget* file = host_.FileView()) file->Clear();
}

void DatabaseViewWidget::SetWaitCursor(bool on) {
  if (on) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++waitCursors_;
  } else if (waitCursors_ > 0) {
    QApplication::restoreOverrideCursor();
    --waitCursors_;
  }
}

void DatabaseViewWidget::ShowProgress(bool visible) {
  SwiftViewWidget* swift = host_.SwiftView();
  if (swift == nullptr) return;
  if (progress_ == nullptr) {
    progress_ = new QProgressBar(swift);
    progress_->setObjectName(QStringLiteral("DatabaseLoadProgress"));
    progress_->setTextVisible(false);
    progress_->setRange(0, kProgressSteps);
  }
  if (visible) {
    progressPeak_ = 0;
    const ProgressBarRect at = DatabaseViewModel::ProgressBarOn(swift->width(), swift->height());
    progress_->setGeometry(at.x, at.y, at.width, at.height);
    progress_->setValue(0);
    progress_->raise();
    progress_->show();
    progress_->repaint();
  } else {
    progress_->hide();
  }
}

void DatabaseViewWidget::Progress(std::int64_t position, std::int64_t range) {
  if (progress_ == nullptr) return;
  const int value = range > 0 ? static_cast<int>(std::min(position, range) * kProgressSteps / range) : 0;
  progressPeak_ = std::max(progressPeak_, value);
  if (value == progress_->value()) return;
  progress_->setValue(value);
  // The load runs on this thread: let the bar be drawn, take no input.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DatabaseViewWidget::ShowFileText(const std::string& text) {
  if (FileViewWidget* file = host_.FileView()) file->ShowText(text);
}

void DatabaseViewWidget::ShowImport(const SwiftImport& import) {
  SwiftViewWidget* swift = host_.SwiftView();
  if (swift == nullptr) return;
  swift->ShowImport(import, false);
  if (swift->Grid() != nullptr) swift->Grid()->setFocus();
}
