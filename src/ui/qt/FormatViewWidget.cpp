#include "ui/qt/FormatViewWidget.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <iterator>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"

namespace {

constexpr const char* kMenu[] = {"Select Message Type...", "Copy Cell Value", "Print Format Tree",
                                 "Export Format Tree", "Close Menu"};

// The qualifier text uses "\r\n"; the text box wants "\n".
QString PlainLines(const std::string& text) {
  QString out = ToQt(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

}  // namespace

FormatViewWidget::FormatViewWidget(QWidget* parent)
    : QWidget(parent),
      runDialog_([](QDialog& dialog) { return dialog.exec(); }),
      chooseSaveName_([this](const std::string& proposed) {
        QFileDialog dialog(this, QString(), ToQt(proposed));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")});
        dialog.selectFile(ToQt(proposed));
        if (runDialog_(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return PathFromQt(dialog.selectedFiles().front());
      }) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(QStringLiteral("Message Format"), this));
  choice_ = new QComboBox(this);
  choice_->setObjectName(QStringLiteral("FormatTypeChoice"));
  choice_->setMinimumContentsLength(40);
  choice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  top->addWidget(choice_);
  top->addStretch(1);
  layout->addLayout(top);

  auto* split = new QSplitter(Qt::Horizontal, this);
  grid_ = new QTreeWidget(split);
  grid_->setObjectName(QStringLiteral("FormatGrid"));
  grid_->setColumnCount(formatview::kColumns);
  QStringList titles;
  for (const formatview::ColumnTitle& column : formatview::kColumnTitles) titles << QString::fromLatin1(column.title);
  grid_->setHeaderLabels(titles);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setUniformRowHeights(true);
  grid_->header()->setStretchLastSection(true);
  // The narrow columns hold one or two characters, but an empty cell shows
  // "NOT SET", which must not be cut.
  const QFontMetrics metrics = grid_->fontMetrics();
  const int unit = metrics.averageCharWidth();
  const int notSet = metrics.horizontalAdvance(QString::fromLatin1(formatview::kNotSet)) + 14;
  for (int c = 0; c < formatview::kColumns; ++c) {
    const int width = formatview::kColumnTitles[c].width;
    grid_->setColumnWidth(c, c == 0 ? width * 3 / 2 : std::max(width, notSet));
  }

  auto* right = new QWidget(split);
  auto* side = new QVBoxLayout(right);
  side->setContentsMargins(0, 0, 0, 0);
  auto* tagTitles = new QHBoxLayout();
  tagTitles->addWidget(new QLabel(QStringLiteral("Tag"), right));
  tagTitles->addSpacing(6 * unit);
  tagTitles->addWidget(new QLabel(QStringLiteral("Format"), right));
  tagTitles->addStretch(1);
  side->addLayout(tagTitles);
  tagTree_ = new QTreeWidget(right);
  tagTree_->setObjectName(QStringLiteral("FormatTagTree"));
  tagTree_->setHeaderHidden(true);
  side->addWidget(tagTree_, 1);
  qualifierLabel_ = new QLabel(QStringLiteral("Qualifier"), right);
  qualifierLabel_->setObjectName(QStringLiteral("FormatQualifierLabel"));
  side->addWidget(qualifierLabel_);
  qualifierText_ = new QPlainTextEdit(right);
  qualifierText_->setObjectName(QStringLiteral("FormatQualifierText"));
  qualifierText_->setReadOnly(true);
  side->addWidget(qualifierText_, 2);
  split->addWidget(grid_);
  split->addWidget(right);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  connect(choice_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (model_ == nullptr) return;
    ShowGuarded([this, index] { model_->Choose(index); });
    grid_->setFocus();
  });
  connect(grid_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    SelectGridRow(RowOfItem(item));
  });
  connect(tagTree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_ || item == nullptr) return;
    QTreeWidgetItem* option = item->parent() != nullptr ? item->parent() : item;
    const int part = item->parent() != nullptr ? option->indexOfChild(item) : -1;
    SelectTagItem(tagTree_->indexOfTopLevelItem(option), part);
  });

  BuildMenu();
  setContextMenuPolicy(Qt::CustomContextMenu);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto popup = [this](const QPoint& global) {
    QMenu menu(this);
    menu.setTitle(QStringLiteral("Format Menu"));
    for (QAction* action : menuActions_) {
      if (action->text() == QLatin1String("Close Menu")) menu.addSeparator();
      menu.addAction(action);
    }
    menu.exec(global);
  };
  connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint& pos) { popup(mapToGlobal(pos)); });
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this, popup](const QPoint& pos) { popup(grid_->viewport()->mapToGlobal(pos)); });
}

FormatViewWidget::~FormatViewWidget() = default;

void FormatViewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Open();
}

void FormatViewWidget::Open() {
  if (model_ != nullptr) return;
  const WaitCursor wait;
  // A format database that cannot be read leaves the page unopened; the next
  // showing tries again (the setup may have been mended meanwhile).
  try {
    model_ = std::make_unique<FormatViewModel>();
  } catch (const SException& e) {
    ShowMessage(e.Message(), msgbox::kIconWarning);
    return;
  } catch (const std::exception& e) {
    ShowMessage(e.what(), msgbox::kIconWarning);
    return;
  }
  for (const std::string& entry : model_->Choices()) choice_->addItem(ToQt(entry));
  ShowGuarded([this] { model_->ShowFirstChoice(); });
}

void FormatViewWidget::ShowMessageType(const std::string& type, const std::string& rowText) {
  Open();
  if (model_ == nullptr) return;
  ShowGuarded([this, &type, &rowText] { model_->ShowMessageType(type, rowText); });
}

void FormatViewWidget::ShowGuarded(const std::function<void()>& show) {
  const WaitCursor wait;
  try {
    show();
  } catch (const SException& e) {
    ShowMessage(e.Message(), msgbox::kIconWarning);
  } catch (const std::exception& e) {
    // A format database with a NULL where it allows none.
    ShowMessage(e.what(), msgbox::kIconWarning);
  }
  // The model is emptied before a load, so the page follows it either way.
  if (model_->ChosenIndex() >= 0) choice_->setCurrentIndex(model_->ChosenIndex());
  FillGrid();
}

void FormatViewWidget::FillGrid() {
  filling_ = true;
  grid_->clear();
  gridItems_.assign(model_->Rows().size(), nullptr);
  // Column 0 is a tree by depth: a row hangs below the last row of a lower depth.
  std::vector<std::pair<int, QTreeWidgetItem*>> open;
  for (std::size_t r = 1; r < model_->Rows().size(); ++r) {
    const int row = static_cast<int>(r);
    const int depth = model_->Rows()[r].depth;
    while (!open.empty() && open.back().first >= depth) open.pop_back();
    auto* item = open.empty() ? new QTreeWidgetItem(grid_) : new QTreeWidgetItem(open.back().second);
    const QColor background = ToQColor(model_->Background(row));
    for (int c = 0; c < formatview::kColumns; ++c) {
      item->setText(c, ToQt(model_->DisplayText(row, c)));
      item->setForeground(c, ToQColor(model_->TextColour(row, c)));
      item->setBackground(c, background);
    }
    item->setData(0, Qt::UserRole, row);
    gridItems_[r] = item;
    open.emplace_back(depth, item);
  }
  grid_->expandAll();
  if (QTreeWidgetItem* selected = GridItem(model_->SelectedRow())) {
    grid_->setCurrentItem(selected);
    grid_->scrollToItem(selected, QAbstractItemView::PositionAtCenter);
  }
  filling_ = false;
  FillTagTree();
}

void FormatViewWidget::FillTagTree() {
  filling_ = true;
  tagTree_->clear();
  for (const formatview::TagItem& tag : model_->TagTree()) {
    auto* item = new QTreeWidgetItem(tagTree_, QStringList(ToQt(tag.text)));
    for (const std::string& part : tag.parts) new QTreeWidgetItem(item, QStringList(ToQt(part)));
    item->setExpanded(true);
  }
  if (tagTree_->topLevelItemCount() > 0) tagTree_->setCurrentItem(tagTree_->topLevelItem(0));
  filling_ = false;
  ShowQualifier();
}

void FormatViewWidget::ShowQualifier() {
  qualifierLabel_->setText(ToQt(model_->QualifierLabel()));
  qualifierText_->setPlainText(PlainLines(model_->QualifierText()));
}

QTreeWidgetItem* FormatViewWidget::GridItem(int row) const {
  if (row < 1 || row >= static_cast<int>(gridItems_.size())) return nullptr;
  return gridItems_[static_cast<std::size_t>(row)];
}

int FormatViewWidget::RowOfItem(const QTreeWidgetItem* item) const {
  return item == nullptr ? -1 : item->data(0, Qt::UserRole).toInt();
}

void FormatViewWidget::SelectGridRow(int row) {
  if (model_ == nullptr || GridItem(row) == nullptr) return;
  model_->SelectRow(row);
  if (grid_->currentItem() != GridItem(row)) {
    filling_ = true;
    grid_->setCurrentItem(GridItem(row));
    filling_ = false;
  }
  FillTagTree();
}

void FormatViewWidget::SelectTagItem(int item, int part) {
  if (model_ == nullptr) return;
  model_->SelectTagItem(item, part);
  ShowQualifier();
}

// --- Context menu -----------------------------------------------------------

void FormatViewWidget::BuildMenu() {
  const std::function<void()> commands[] = {
      [this] { SelectMessageTypeCommand(); },
      [this] { CopyCellValue(); },
      [this] { PrintFormatTree(); },
      [this] { ExportFormatTree(); },
      [] {},  // "Close Menu": the menu closes by itself
  };
  static_assert(std::size(commands) == std::size(kMenu));
  for (std::size_t i = 0; i < std::size(kMenu); ++i) {
    auto* action = new QAction(QString::fromLatin1(kMenu[i]), this);
    connect(action, &QAction::triggered, this, commands[i]);
    menuActions_ << action;
  }
}

QAction* FormatViewWidget::FindAction(const QString& text) const {
  for (QAction* action : menuActions_) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void FormatViewWidget::SelectMessageTypeCommand() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Select Message Type"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("MessageTypeList"));
  for (const std::string& code : FormatViewModel::BuiltInTypeCodes()) list->addItem(ToQt(code));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  if (runDialog_(dialog) != QDialog::Accepted || list->currentItem() == nullptr) return;
  ShowMessageType(FromQt(list->currentItem()->text()), "1");
}

void FormatViewWidget::CopyCellValue() {
  const QModelIndex index = grid_->currentIndex();
  if (!index.isValid()) return;
  QGuiApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
}

void FormatViewWidget::ExportFormatTree() {
  if (model_ == nullptr) return;
  const std::string path = chooseSaveName_(model_->ProposedExportName());
  if (!path.empty()) model_->Export(path);
}

void FormatViewWidget::PrintFormatTree() {
  if (model_ == nullptr) return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (runDialog_(dialog) != QDialog::Accepted) return;
  const WaitCursor wait;
  // Title, subtitle and the grid as a table, the tree as indentation.
  QString html = QStringLiteral("<h2>Message Format</h2><h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">")
                     .arg(ToQt(model_->PrintSubtitle()).toHtmlEscaped());
  for (std::size_t r = 0; r < model_->Rows().size(); ++r) {
    const int row = static_cast<int>(r);
    html += QStringLiteral("<tr bgcolor=\"%1\">").arg(ToQColor(model_->Background(row)).name());
    for (int c = 0; c < formatview::kColumns; ++c) {
      QString cell = ToQt(model_->DisplayText(row, c)).toHtmlEscaped();
      if (c == 0 && r > 0) cell = QString(4 * model_->Rows()[r].depth, QChar(0xA0)) + cell;
      html += QStringLiteral("<td><font color=\"%1\">%2</font></td>")
                  .arg(ToQColor(model_->TextColour(row, c)).name(), cell);
    }
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  QTextDocument document;
  document.setHtml(html);
  document.print(&printer);
}
