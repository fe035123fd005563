// SwiftGridDelegate: draws the cells of the Swift View grid straight from the
// view model: background, text colour, underline, the selection and the
// focus frame. The style's item drawing lays every cell out as rich text and
// copies palettes, which made a page of the grid cost milliseconds; this
// draws one line of plain text per cell, cut at the cell's edge.
//
// The view model is not owned and must outlive the delegate.
#pragma once

#include <QStyledItemDelegate>
#include <string>

class SwiftViewModel;

class SwiftGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  SwiftGridDelegate(const SwiftViewModel& model, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const SwiftViewModel& model_;
  mutable std::string text_;
};
