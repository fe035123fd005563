#include "ui/qt/SwiftGridDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include "ui/model/SwiftViewModel.h"
#include "ui/qt/QtText.h"
#include "ui/qt/SwiftGridModel.h"

SwiftGridDelegate::SwiftGridDelegate(const SwiftViewModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void SwiftGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = SwiftGridModel::DataRow(index);
  const int column = index.column();
  if (row < 0) return;
  const SwiftViewCellStyle style = model_.CellStyle(row, column);
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  QColor pen = option.palette.color(QPalette::Text);
  if (selected) {
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    pen = option.palette.color(group, QPalette::HighlightedText);
  } else {
    if (style.background != swiftcolour::kPlatform) painter->fillRect(option.rect, ToQColor(style.background));
    if (style.foreground != swiftcolour::kPlatform) pen = ToQColor(style.foreground);
  }
  text_.clear();
  model_.AppendCellText(row, column, text_);
  if (!text_.empty()) {
    const QWidget* widget = option.widget;
    const QStyle* s = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    QFont font = option.font;
    if (style.underline) font.setUnderline(true);
    painter->setFont(font);
    painter->setPen(pen);
    // One unbroken line at its baseline, cut at the cell's edge: laying the
    // text out in the rectangle (line breaking) costs more than drawing it.
    const QRect inner = option.rect.adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(font);
    const int baseline = inner.top() + (inner.height() - metrics.height()) / 2 + metrics.ascent();
    const bool clipped = painter->hasClipping();
    const QRegion clip = clipped ? painter->clipRegion() : QRegion();
    painter->setClipRect(inner, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
    painter->drawText(QPoint(inner.left(), baseline), ToQt(text_));
    if (clipped) {
      painter->setClipRegion(clip);
    } else {
      painter->setClipping(false);
    }
  }
  if ((option.state & QStyle::State_HasFocus) != 0) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = option.palette.color(QPalette::Window);
    const QStyle* s = option.widget != nullptr ? option.widget->style() : QApplication::style();
    s->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
  }
}
