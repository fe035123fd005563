#include "ui/qt/MatchingViewWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>
#include <ctime>

#include "base/MessageBox.h"
#include "db/ImportReader.h"
#include "ui/qt/LinkedMessagesWindow.h"
#include "ui/qt/MatchingGridDelegate.h"
#include "ui/qt/MatchingGridModel.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SelectImportDialog.h"
#include "ui/qt/WaitCursor.h"

namespace {

namespace text = matchingviewtext;

QLineEdit* ReadOnlyBox(QWidget* parent, int width) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  if (width > 0) box->setFixedWidth(width);
  return box;
}

}  // namespace

MatchingViewWidget::MatchingViewWidget(PageHost& host, std::function<sql::DBInterface&()> database,
                                       SwiftViewCodeTables codes, QWidget* parent)
    : QWidget(parent), host_(host), database_(std::move(database)), codes_(codes) {
  runDialog_ = [](QDialog& dialog) { return dialog.exec(); };
  chooseSaveName_ = [this](const std::string& proposed) {
    return PathFromQt(QFileDialog::getSaveFileName(this, QString(), PathToQt(proposed),
                                                   QStringLiteral("CSV Files (*.csv);;All Files (*.*)")));
  };
  model_.onBusy = [this](bool on) { SetBusy(on); };
  model_.onStatus = [this](std::string_view status) {
    status_->setText(ToQt(status));
    // The run is long on big imports: the status is painted as it comes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };

  auto* selections = new QGridLayout;
  masterText_ = ReadOnlyBox(this, 0);
  compareText_ = ReadOnlyBox(this, 0);
  selectMaster_ = new QPushButton(ToQt(text::kSelectButton), this);
  selectCompare_ = new QPushButton(ToQt(text::kSelectButton), this);
  selectMaster_->setObjectName(QStringLiteral("SelectMaster"));
  selectCompare_->setObjectName(QStringLiteral("SelectCompare"));
  sideLeft_ = new QRadioButton(ToQt(text::kSideMasterLeft), this);
  sideSwap_ = new QRadioButton(ToQt(text::kSideSwap), this);
  (model_.side == 1 ? sideSwap_ : sideLeft_)->setChecked(true);
  auto* sides = new QVBoxLayout;
  sides->addWidget(sideLeft_);
  sides->addWidget(sideSwap_);
  selections->addWidget(new QLabel(ToQt(text::kMasterLabel), this), 0, 0);
  selections->addWidget(masterText_, 0, 1);
  selections->addWidget(selectMaster_, 0, 2);
  selections->addWidget(new QLabel(ToQt(text::kCompareLabel), this), 1, 0);
  selections->addWidget(compareText_, 1, 1);
  selections->addWidget(selectCompare_, 1, 2);
  selections->addLayout(sides, 0, 3, 2, 1);
  selections->setColumnStretch(1, 1);

  matched_ = new QCheckBox(ToQt(text::kShowMatched), this);
  unmatched_ = new QCheckBox(ToQt(text::kShowUnmatched), this);
  keys_ = new QCheckBox(ToQt(text::kShowKeys), this);
  matched_->setChecked(model_.showMatched);
  unmatched_->setChecked(model_.showUnmatched);
  keys_->setChecked(model_.showKeys);
  auto* options = new QHBoxLayout;
  options->addWidget(matched_);
  options->addWidget(unmatched_);
  options->addWidget(keys_);
  options->addStretch(1);

  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000"));
  count_ = ReadOnlyBox(this, numberWidth);
  differences_ = ReadOnlyBox(this, numberWidth);
  warnings_ = ReadOnlyBox(this, numberWidth);
  rangeFrom_ = new QLineEdit(QString::number(model_.rangeFrom), this);
  rangeTo_ = new QLineEdit(QString::number(model_.rangeTo), this);
  for (QLineEdit* range : {rangeFrom_, rangeTo_}) range->setFixedWidth(numberWidth);
  match_ = new QPushButton(ToQt(text::kMatchButton), this);
  auto* counters = new QHBoxLayout;
  const auto labelled = [&](std::string_view caption, QWidget* box) {
    counters->addWidget(new QLabel(ToQt(caption), this));
    counters->addWidget(box);
    counters->addSpacing(8);
  };
  labelled(text::kMessageCount, count_);
  labelled(text::kDifferences, differences_);
  labelled(text::kWarnings, warnings_);
  counters->addStretch(1);
  auto* range = new QHBoxLayout;
  const auto rangeLabelled = [&](std::string_view caption, QWidget* box) {
    range->addWidget(new QLabel(ToQt(caption), this));
    range->addWidget(box);
    range->addSpacing(8);
  };
  rangeLabelled(text::kRangeFrom, rangeFrom_);
  rangeLabelled(text::kRangeTo, rangeTo_);
  range->addStretch(1);
  range->addWidget(match_);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(new QLabel(ToQt(text::kStatus), this));
  statusRow->addWidget(status_, 1);

  table_ = new MatchingGridModel(model_, codes_, this);
  grid_ = new QTableView(this);
  grid_->setModel(table_);
  grid_->setItemDelegate(new MatchingGridDelegate(model_, *table_, grid_));
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setStretchLastSection(true);
  const int columnWidths[MatchingGrid::kColumns] = {40, 320, 50, 70, 250, 250, 40};
  for (int c = 0; c < MatchingGrid::kColumns; ++c) grid_->setColumnWidth(c, columnWidths[c]);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(selections);
  layout->addLayout(options);
  layout->addLayout(counters);
  layout->addLayout(range);
  layout->addLayout(statusRow);
  layout->addWidget(grid_, 1);

  ShowCounters();
  BuildMenu();
  connect(selectMaster_, &QPushButton::clicked, this, [this] { SelectImports(MatchingSelectionRow::kMaster); });
  connect(selectCompare_, &QPushButton::clicked, this, [this] { SelectImports(MatchingSelectionRow::kCompare); });
  connect(match_, &QPushButton::clicked, this, [this] { MatchImports(); });
  connect(grid_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& index) { DoubleClickCell(table_->GridRow(index.row()), index.column()); });
  connect(grid_, &QTableView::clicked, this,
          [this](const QModelIndex& index) { CellClicked(table_->GridRow(index.row()), index.column()); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenu();
    QMenu menu(this);
    menu.setObjectName(ToQt(text::kMenuName));
    menu.addActions(menuActions_);
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });
}

MatchingViewWidget::~MatchingViewWidget() {
  while (busy_ > 0) SetBusy(false);
}

void MatchingViewWidget::SetBusy(bool on) {
  if (on) {
    ++busy_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0) {
    --busy_;
    QApplication::restoreOverrideCursor();
  }
}

void MatchingViewWidget::BuildMenu() {
  const std::function<void()> commands[] = {
      [this] { ShowLevel(1); },   [this] { ShowLevel(2); },   [this] { ShowLevel(3); },
      [this] { ShowLevel(255); }, [this] { ShowReferenceMessage(); }, [this] { ShowLinkedMessages(); },
      [this] { CopyCellValue(); }, [this] { PrintGrid(); }, [this] { ExportData(); },
      [] {}};  // "Close Menue": the menu closes by itself
  int i = 0;
  for (const std::string_view caption : text::kContextMenu) {
    auto* action = new QAction(ToQt(caption), this);
    connect(action, &QAction::triggered, this, commands[i++]);
    menuActions_.append(action);
    if (i == 4 || i == 6 || i == 7 || i == 9) {
      auto* separator = new QAction(this);
      separator->setSeparator(true);
      menuActions_.append(separator);
    }
  }
  UpdateMenu();
}

QAction* MatchingViewWidget::FindAction(const QString& caption) const {
  for (QAction* action : menuActions_) {
    if (action->text() == caption) return action;
  }
  return nullptr;
}

void MatchingViewWidget::UpdateMenu() {
  const bool rows = model_.HasRows();
  const bool focused = model_.grid().IsDataRow(FocusedRow());
  for (QAction* action : menuActions_) {
    if (action->isSeparator()) continue;
    const QString caption = action->text();
    if (caption == ToQt(text::kContextMenu[9])) continue;
    bool enabled = rows;
    if (caption == ToQt(text::kContextMenu[4]) || caption == ToQt(text::kContextMenu[6])) enabled = rows && focused;
    if (caption == ToQt(text::kContextMenu[5])) enabled = rows && focused && model_.LinkedMessagesEnabled();
    action->setEnabled(enabled);
  }
}

void MatchingViewWidget::SelectImports(MatchingSelectionRow row) {
  const auto [from, to] = model_.SelectRange(std::time(nullptr));
  std::optional<SelectImportResult> result;
  {
    SelectImportDialog dialog(database_(), from, to, true, this);
    if (runDialog_(dialog) != QDialog::Accepted || !dialog.Result()) return;
    result = dialog.Result();
  }
  std::vector<ChosenImport> chosen;
  for (const SelectedImport& import : result->imports) chosen.push_back({import.importId, import.fileName});
  model_.ConfirmSelection(row, chosen, result->from, result->to);
  masterText_->setText(ToQt(model_.Selection(MatchingSelectionRow::kMaster).text));
  compareText_->setText(ToQt(model_.Selection(MatchingSelectionRow::kCompare).text));
  table_->Rebuild();
  UpdateMenu();
}

void MatchingViewWidget::TakeOptions() {
  model_.side = sideSwap_->isChecked() ? 1 : 0;
  model_.showMatched = matched_->isChecked();
  model_.showUnmatched = unmatched_->isChecked();
  model_.showKeys = keys_->isChecked();
  bool ok = false;
  const int from = rangeFrom_->text().trimmed().toInt(&ok);
  model_.rangeFrom = ok ? from : 0;
  const int to = rangeTo_->text().trimmed().toInt(&ok);
  model_.rangeTo = ok ? to : 0;
}

void MatchingViewWidget::ShowCounters() {
  count_->setText(ToQt(model_.MessageCountText()));
  differences_->setText(ToQt(model_.DifferencesText()));
  warnings_->setText(ToQt(model_.WarningsText()));
}

bool MatchingViewWidget::MatchImports() {
  TakeOptions();
  const std::string rangeMessage = model_.RangeMessage();
  if (!rangeMessage.empty()) ShowWarning(rangeMessage);
  match_->setEnabled(false);
  bool completed = false;
  {
    const WaitCursor wait;
    completed = model_.MatchImports(database_());
  }
  match_->setEnabled(true);
  status_->setText(ToQt(model_.statusText()));
  ShowCounters();
  if (completed) {
    // The summary goes to the Log View, which shows briefly.
    host_.ActivatePage(mainwindow::PageId::kLog);
    host_.SetLogText(model_.logViewText());
    host_.ActivatePage(mainwindow::PageId::kMatching);
  }
  table_->Rebuild();
  UpdateMenu();
  return completed;
}

void MatchingViewWidget::ShowLevel(int level) {
  const WaitCursor wait;
  model_.ShowLevel(level);
  table_->Rebuild();
}

void MatchingViewWidget::FocusCell(int gridRow, int column) {
  const int tableRow = table_->TableRow(gridRow);
  if (tableRow < 0) return;
  grid_->setCurrentIndex(table_->index(tableRow, column));
}

int MatchingViewWidget::FocusedRow() const {
  const QModelIndex current = grid_->currentIndex();
  return current.isValid() ? table_->GridRow(current.row()) : -1;
}

void MatchingViewWidget::DoubleClickCell(int gridRow, int column) {
  if (!model_.grid().IsDataRow(gridRow)) return;
  model_.grid().DoubleClick(gridRow, column);
  table_->Rebuild();
  FocusCell(gridRow, column);
}

void MatchingViewWidget::CellClicked(int gridRow, int column) {
  const std::optional<MatchingBalloon> balloon = model_.Balloon(gridRow, column, codes_);
  if (!balloon) return;
  const QModelIndex cell = table_->index(table_->TableRow(gridRow), column);
  const QRect rect = grid_->visualRect(cell);
  QToolTip::showText(grid_->viewport()->mapToGlobal(rect.bottomLeft()),
                     QStringLiteral("<b>%1</b><br>%2").arg(ToQt(balloon->title).toHtmlEscaped(),
                                                          ToQt(balloon->text).toHtmlEscaped()),
                     grid_);
}

void MatchingViewWidget::ShowReferenceMessage() {
  const std::optional<ReferenceMessageWindow> window = model_.ShowReferenceMessage(FocusedRow());
  if (!window) return;
  if (reference_ == nullptr) {
    reference_ = new QDialog(this, Qt::Window);
    reference_->setObjectName(QStringLiteral("ReferenceMessageWindow"));
    reference_->setModal(false);
    reference_->setWindowIcon(QApplication::windowIcon());
    referenceText_ = new QPlainTextEdit(reference_);
    referenceText_->setReadOnly(true);
    referenceText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    referenceText_->setFont(fixed);
    auto* layout = new QVBoxLayout(reference_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(referenceText_);
    reference_->resize(560, 480);
  }
  reference_->setWindowTitle(ToQt(window->title));
  referenceText_->setPlainText(ToQt(window->text));
  reference_->show();
  reference_->raise();
}

void MatchingViewWidget::ShowLinkedMessages() {
  if (!model_.LinkedMessagesEnabled()) return;
  db::ImportReader reader(database_());
  OpenLinkedMessages(this, model_.LinkedMessagesMessage(FocusedRow()), reader, runDialog_);
}

void MatchingViewWidget::CopyCellValue() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid()) return;
  const std::optional<std::string> value = model_.CopyCellValue(table_->GridRow(current.row()), current.column());
  if (value) QApplication::clipboard()->setText(ToQt(*value));
}

void MatchingViewWidget::PrintGrid() {
  if (!model_.HasRows()) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  const WaitCursor wait;
  // The rows the grid shows, in their colours, the tree as indentation.
  QString html = QStringLiteral("<h2>%1</h2><h3>%2</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>")
                     .arg(ToQt(text::kPrintHeader), ToQt(text::kPrintTitle));
  for (int c = 0; c < MatchingGrid::kColumns; ++c) {
    html += QStringLiteral("<th>%1</th>").arg(ToQt(model_.CellText(0, c)).toHtmlEscaped());
  }
  html += QStringLiteral("</tr>");
  for (int r = 0; r < table_->rowCount(); ++r) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < MatchingGrid::kColumns; ++c) {
      const QModelIndex cell = table_->index(r, c);
      const QVariant background = cell.data(Qt::BackgroundRole);
      const QVariant foreground = cell.data(Qt::ForegroundRole);
      html += QStringLiteral("<td bgcolor=\"%1\"><font color=\"%2\">%3</font></td>")
                  .arg(background.isValid() ? background.value<QColor>().name() : QStringLiteral("#ffffff"),
                       foreground.isValid() ? foreground.value<QColor>().name() : QStringLiteral("#000000"),
                       cell.data().toString().toHtmlEscaped().replace(QLatin1Char(' '), QChar(0xA0)));
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  QTextDocument document;
  document.setHtml(html);
  document.print(&printer);
}

void MatchingViewWidget::ExportData() {
  if (!model_.HasRows()) return;
  std::tm today{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &today);
  const std::string path = chooseSaveName_(MatchingViewModel::ProposedExportName(today));
  if (!path.empty()) model_.ExportData(path);
}
