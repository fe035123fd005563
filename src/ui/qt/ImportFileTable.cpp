#include "ui/qt/ImportFileTable.h"

#include "ui/qt/QtText.h"

ImportFileTable::ImportFileTable(QObject* parent) : QAbstractTableModel(parent) {}

int ImportFileTable::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ImportFileTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ImportViewModel::kColumnCount;
}

QVariant ImportFileTable::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const ImportFileEntry& entry = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? PathToQt(entry.path)
                                 : ToQt(ImportViewModel::CellText(entry, index.column()));
    case Qt::TextAlignmentRole:
      return index.column() >= 2 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
      return {};
  }
}

QVariant ImportFileTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= ImportViewModel::kColumnCount) return {};
  return ToQt(ImportViewModel::ColumnTitle(section));
}

void ImportFileTable::SetRows(std::vector<ImportFileEntry> rows) {
  if (rows.size() == rows_.size()) {
    rows_ = std::move(rows);
    if (!rows_.empty()) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return;
  }
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void ImportFileTable::SetRow(int row, const ImportFileEntry& entry) {
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<std::size_t>(row)] = entry;
  Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}
