#include "ui/qt/SelectImportDialog.h"

#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/model/DatabaseViewRows.h"
#include "ui/qt/GridColumns.h"
#include "ui/qt/ListGridModel.h"
#include "ui/qt/QtDates.h"
#include "ui/qt/QtText.h"

SelectImportDialog::SelectImportDialog(sql::DBInterface& database, const std::tm& from, const std::tm& to,
                                       bool multiple, QWidget* parent)
    : QDialog(parent), model_(database, from, to, multiple) {
  setObjectName(QStringLiteral("SelectImportDialog"));
  setWindowTitle(ToQt(selectimporttext::kCaption));

  from_ = new QDateEdit(ToQDate(from), this);
  to_ = new QDateEdit(ToQDate(to), this);
  for (QDateEdit* picker : {from_, to_}) {
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connect(picker, &QDateEdit::dateChanged, this, [this] { TakeDates(); });
  }
  name_ = new QLineEdit(ToQt(model_.NameFilter()), this);
  name_->installEventFilter(this);
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.SetNameFilter(FromQt(text)); });
  connect(name_, &QLineEdit::returnPressed, this, [this] { Refresh(); });
  auto* refresh = new QPushButton(ToQt(selectimporttext::kRefresh), this);
  refresh->setAutoDefault(false);
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });

  ListGridModel::Source source;
  source.columnCount = [] { return SelectImportModel::kColumnCount; };
  source.rowCount = [this] { return model_.RowCount(); };
  source.title = [](int column) { return SelectImportModel::ColumnTitle(column); };
  source.cell = [this](int row, int column) { return model_.CellText(row, column); };
  source.background = [](int column) { return dbviewrows::CellBackground(column); };
  if (multiple) {
    source.isChecked = [this](int row) { return model_.IsChecked(row); };
    source.setChecked = [this](int row, bool checked) { model_.SetChecked(row, checked); };
  }
  table_ = new ListGridModel(std::move(source), this);
  grid_ = new QTreeView(this);
  grid_->setObjectName(QStringLiteral("SelectImportGrid"));
  grid_->setModel(table_);
  grid_->setRootIsDecorated(false);
  grid_->setUniformRowHeights(true);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (index.isValid()) model_.Click(index.row());
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) RowDoubleClicked(index.row());
  });

  select_ = new QPushButton(ToQt(selectimporttext::kSelect), this);
  select_->setDefault(true);
  connect(select_, &QPushButton::clicked, this, [this] { SelectImports(); });
  auto* cancel = new QPushButton(ToQt(selectimporttext::kCancel), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* filters = new QHBoxLayout;
  filters->addWidget(new QLabel(ToQt(selectimporttext::kDateFrom), this));
  filters->addWidget(from_);
  filters->addSpacing(12);
  filters->addWidget(new QLabel(ToQt(selectimporttext::kDateTo), this));
  filters->addWidget(to_);
  filters->addSpacing(12);
  filters->addWidget(new QLabel(ToQt(selectimporttext::kFileNameLabel), this));
  filters->addWidget(name_, 1);
  filters->addWidget(refresh);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(select_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  resize(1120, 420);
  Refresh();
  grid_->setFocus();
}

void SelectImportDialog::TakeDates() { model_.SetDateRange(FromQDate(from_->date()), FromQDate(to_->date())); }

void SelectImportDialog::Refresh() {
  TakeDates();
  model_.SetNameFilter(FromQt(name_->text()));
  model_.Refresh();
  table_->Reset();
  FitColumns(*grid_, *grid_->header(), SelectImportModel::kColumnCount,
             [](int c) { return SelectImportModel::ColumnWidth(c); });
}

void SelectImportDialog::SelectImports() {
  std::optional<SelectImportResult> result = model_.Confirm();
  if (!result) return;  // told; the dialog stays open
  result_ = std::move(result);
  accept();
}

void SelectImportDialog::RowDoubleClicked(int row) {
  std::optional<SelectImportResult> result = model_.DoubleClick(row);
  if (!result) return;
  result_ = std::move(result);
  accept();
}

bool SelectImportDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == name_ && event->type() == QEvent::FocusOut) {
    model_.SetNameFilter(FromQt(name_->text()));
    model_.NameFilterFocusLost();
  }
  return QDialog::eventFilter(watched, event);
}
