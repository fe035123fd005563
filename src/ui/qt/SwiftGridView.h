// SwiftGridView: the QTreeView of the Swift View. The view model decides
// which rows are shown, so the view never expands or collapses rows on its
// own: a click on a row's tree button is reported (BranchClicked) and the
// page applies the view model's state with ApplyExpansion.
#pragma once

#include <QTreeView>
#include <functional>

class SwiftGridView : public QTreeView {
  Q_OBJECT

 public:
  explicit SwiftGridView(QWidget* parent = nullptr);

  // Runs apply (which calls setExpanded for any number of rows) so that the
  // rows are laid out once afterwards, not once per row.
  void ApplyExpansion(const std::function<void()>& apply);
  // The index (column 0) whose tree button is at pos, or an invalid index.
  QModelIndex BranchAt(const QPoint& pos) const;

 Q_SIGNALS:
  void BranchClicked(const QModelIndex& index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  // The indentation in the tree column takes the colour of the cell beside it.
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
};
