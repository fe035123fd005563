// Draws the tree of the Matching View's grid in the "Description" column:
// grey tree lines for the row's level, a fold box on rows that have rows
// below them ("+" folded, "-" unfolded), then the text. The other columns
// are drawn as usual from the model's colours.
#pragma once

#include <QStyledItemDelegate>

class MatchingGridModel;
class MatchingViewModel;

class MatchingGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  MatchingGridDelegate(const MatchingViewModel& model, const MatchingGridModel& table, QObject* parent = nullptr);

  // Width of one tree level in pixels.
  static constexpr int kIndent = 14;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const MatchingViewModel& model_;
  const MatchingGridModel& table_;
};
