#include "ui/qt/SwiftGridView.h"

#include <QMouseEvent>
#include <QPainter>

SwiftGridView::SwiftGridView(QWidget* parent) : QTreeView(parent) {
  setUniformRowHeights(true);
  setTreePosition(1);
  setItemsExpandable(false);
  setExpandsOnDoubleClick(false);
  setAllColumnsShowFocus(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SwiftGridView::ApplyExpansion(const std::function<void()>& apply) {
  // With a layout pending, expand() and collapse() only record the state.
  scheduleDelayedItemsLayout();
  apply();
}

QModelIndex SwiftGridView::BranchAt(const QPoint& pos) const {
  const QModelIndex at = indexAt(pos);
  if (!at.isValid() || at.column() != treePosition()) return {};
  const QModelIndex first = at.siblingAtColumn(0);
  if (!model()->hasChildren(first)) return {};
  const QRect item = visualRect(at);
  const int buttonLeft = item.left() - indentation();
  return pos.x() >= buttonLeft && pos.x() < item.left() ? first : QModelIndex();
}

void SwiftGridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QModelIndex branch = BranchAt(event->position().toPoint());
    if (branch.isValid()) {
      Q_EMIT BranchClicked(branch);
      event->accept();
      return;
    }
  }
  QTreeView::mousePressEvent(event);
}

void SwiftGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  const QVariant background = index.siblingAtColumn(treePosition()).data(Qt::BackgroundRole);
  if (background.isValid()) painter->fillRect(rect, background.value<QColor>());
  QTreeView::drawBranches(painter, rect, index);
}
