// The Import View's file list as a Qt table model: a copy of the selected
// files' rows (path, status, counts). The page keeps this copy so that the
// window never reads the view model's lists while an import running on
// another thread writes them; the page updates it from the copies the import
// posts to the window's thread. Window thread only.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "ui/model/ImportViewModel.h"

class ImportFileTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ImportFileTable(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // All rows. The same number of rows keeps the view's selection.
  void SetRows(std::vector<ImportFileEntry> rows);
  // One row; ignored out of range.
  void SetRow(int row, const ImportFileEntry& entry);
  const std::vector<ImportFileEntry>& Rows() const { return rows_; }

 private:
  std::vector<ImportFileEntry> rows_;
};
