// SwiftGridModel: the Swift View's rows as a Qt tree model for a QTreeView.
// Nothing is copied: indexes carry the view model's data row, and texts,
// colours and the underline come from SwiftViewModel when the view asks, so
// a grid of a million rows costs no more than the rows the view draws.
//
// The tree is the view model's (ParentRow, ChildCount, ChildRow,
// RowInParent); only column 0 has children. While the view model hides every
// data row (display level 0) the root's rows are withheld, because the
// message rows have no parent that could be collapsed.
//
// The view model is not owned and must outlive this model. Whoever changes
// its rows calls BeginReset before and EndReset after; colour changes are
// announced with StylesChanged. Single-threaded (the window's thread).
#pragma once

#include <QAbstractItemModel>

class SwiftViewModel;

class SwiftGridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit SwiftGridModel(const SwiftViewModel& model, QObject* parent = nullptr);

  void BeginReset() { beginResetModel(); }
  // Takes the new rows; the root's rows are shown when the view model shows
  // its message rows.
  void EndReset();
  // The root's rows are withheld (every data row hidden).
  bool RootRowsWithheld() const { return withheld_; }
  // Find marks or grid colours changed somewhere.
  void StylesChanged();
  void CellStyleChanged(int dataRow, int column);

  // The view model's data row of an index, -1 for none.
  static int DataRow(const QModelIndex& index);
  // The index of a data row's cell (invalid for a row out of range).
  QModelIndex IndexOf(int dataRow, int column) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const SwiftViewModel& model_;
  bool withheld_ = true;
};
