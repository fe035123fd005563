// MatchingGridModel: the Matching View's grid as a flat Qt table of the rows
// the fold state leaves visible. The grid's header row is the table's header;
// texts and colours come from the grid when the view asks (the tree is drawn
// by MatchingGridDelegate).
//
// The view model is not owned and must outlive this model. After a run or a
// change of the fold state the page calls Rebuild. Single-threaded.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ui/model/SwiftViewColours.h"

class MatchingViewModel;

class MatchingGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  MatchingGridModel(const MatchingViewModel& model, SwiftViewCodeTables codes, QObject* parent = nullptr);

  // Takes the grid's visible rows anew.
  void Rebuild();
  // The grid row (1 = the first data row) of a table row, -1 for none.
  int GridRow(int tableRow) const;
  // The table row of a grid row, -1 when it is hidden.
  int TableRow(int gridRow) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const MatchingViewModel& model_;
  SwiftViewCodeTables codes_;
  std::vector<int> rows_;  // visible grid rows
};
