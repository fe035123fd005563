#include "ui/qt/MatchingGridDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "ui/model/MatchingViewModel.h"
#include "ui/qt/MatchingGridModel.h"
#include "ui/qt/QtText.h"

MatchingGridDelegate::MatchingGridDelegate(const MatchingViewModel& model, const MatchingGridModel& table,
                                           QObject* parent)
    : QStyledItemDelegate(parent), model_(model), table_(table) {}

void MatchingGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const int row = table_.GridRow(index.row());
  if (index.column() != MatchingGrid::kDescription || row < 1) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const MatchingGrid& grid = model_.grid();
  painter->save();
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  QColor pen = option.palette.color(QPalette::Text);
  if (selected) {
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    pen = option.palette.color(group, QPalette::HighlightedText);
  } else {
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid()) painter->fillRect(option.rect, background.value<QColor>());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.isValid()) pen = foreground.value<QColor>();
  }
  const QRect r = option.rect;
  const int level = grid.Level(row);
  const int midY = r.top() + r.height() / 2;
  // Tree lines: one vertical line per level above the row, and the branch
  // to the row's own box or text.
  painter->setPen(ToQColor(matchingcolour::kTreeLines));
  for (int depth = 1; depth < level; ++depth) {
    const int x = r.left() + (depth - 1) * kIndent + kIndent / 2;
    painter->drawLine(x, r.top(), x, r.bottom());
  }
  const int boxX = r.left() + (level - 1) * kIndent + kIndent / 2;
  if (level > 1) painter->drawLine(boxX - kIndent, midY, boxX - 2, midY);
  if (grid.HasChildren(row)) {
    const QRect box(boxX - 4, midY - 4, 8, 8);
    painter->fillRect(box, Qt::white);
    painter->drawRect(box);
    painter->setPen(Qt::black);
    painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
    if (grid.IsFolded(row)) painter->drawLine(boxX, box.top() + 2, boxX, box.bottom() - 2);
  }
  const QRect textRect = r.adjusted(level * kIndent + 2, 0, -2, 0);
  if (textRect.width() > 0) {
    painter->setFont(option.font);
    painter->setPen(pen);
    const QString text =
        option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  painter->restore();
}
