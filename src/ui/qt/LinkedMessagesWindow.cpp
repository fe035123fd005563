#include "ui/qt/LinkedMessagesWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/qt/GridColumns.h"
#include "ui/qt/ListGridModel.h"
#include "ui/qt/QtText.h"

LinkedMessagesWindow::LinkedMessagesWindow(LinkedMessagesModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
  setObjectName(QStringLiteral("LinkedMessagesWindow"));
  setWindowTitle(QStringLiteral("Linked Messages"));
  xa5_ = MakeGrid(model_.Xa5());
  xa5_->setObjectName(QStringLiteral("LinkedXa5Grid"));
  xa6_ = MakeGrid(model_.Xa6());
  xa6_->setObjectName(QStringLiteral("LinkedXa6Grid"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("MTXA5"), this));
  layout->addWidget(xa5_, 1);
  layout->addWidget(new QLabel(QStringLiteral("MTXA6"), this));
  layout->addWidget(xa6_, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  resize(900, 480);
}

QTableView* LinkedMessagesWindow::MakeGrid(const LinkedMessagesGrid& grid) {
  const bool empty = grid.RowCount() == 0;
  ListGridModel::Source source;
  source.columnCount = [] { return LinkedMessagesGrid::kColumnCount; };
  source.rowCount = [&grid, empty] { return empty ? 1 : grid.RowCount(); };
  source.title = [&grid](int column) { return grid.ColumnTitle(column); };
  source.cell = [&grid, empty](int row, int column) {
    if (empty) return column == 0 ? grid.EmptyText() : std::string();
    return grid.CellText(row, column);
  };
  source.background = [](int) { return std::optional<std::uint32_t>(LinkedMessagesGrid::kBackground); };
  auto* view = new QTableView(this);
  view->setModel(new ListGridModel(std::move(source), view));
  view->verticalHeader()->hide();
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FitColumns(*view, *view->horizontalHeader(), LinkedMessagesGrid::kColumnCount,
             [&grid](int c) { return grid.ColumnWidth(c); }, !empty);
  view->horizontalHeader()->setStretchLastSection(true);
  // The one text of an empty grid runs across all columns.
  if (empty) view->setSpan(0, 0, 1, LinkedMessagesGrid::kColumnCount);
  return view;
}

bool OpenLinkedMessages(QWidget* parent, const SwiftParsedMessage* message, db::ImportReader& reader,
                        const std::function<int(QDialog&)>& run) {
  std::optional<LinkedMessagesModel> model =
      ShowLinkedMessages(message, reader, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
  if (!model) return false;
  LinkedMessagesWindow window(std::move(*model), parent);
  if (run) {
    run(window);
  } else {
    window.exec();
  }
  return true;
}
