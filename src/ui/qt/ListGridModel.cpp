#include "ui/qt/ListGridModel.h"

#include <QBrush>

#include "ui/qt/QtText.h"

ListGridModel::ListGridModel(Source source, QObject* parent) : QAbstractTableModel(parent), source_(std::move(source)) {}

int ListGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !source_.rowCount ? 0 : source_.rowCount();
}

int ListGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !source_.columnCount ? 0 : source_.columnCount();
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return ToQt(source_.cell(index.row(), index.column()));
    case Qt::BackgroundRole:
      if (source_.background) {
        if (const std::optional<std::uint32_t> rgb = source_.background(index.column())) return QBrush(ToQColor(*rgb));
      }
      return {};
    case Qt::CheckStateRole:
      if (Checkable() && index.column() == 0) return source_.isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
      return {};
    default:
      return {};
  }
}

bool ListGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || !Checkable()) return false;
  source_.setChecked(index.row(), value.toInt() == Qt::Checked);
  Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == 0 && Checkable()) result |= Qt::ItemIsUserCheckable;
  return result;
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  return ToQt(source_.title(section));
}

void ListGridModel::Reset() {
  beginResetModel();
  endResetModel();
}
