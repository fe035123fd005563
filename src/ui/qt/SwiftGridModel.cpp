#include "ui/qt/SwiftGridModel.h"

#include <QColor>
#include <QFont>

#include "ui/model/SwiftViewModel.h"
#include "ui/qt/QtText.h"

SwiftGridModel::SwiftGridModel(const SwiftViewModel& model, QObject* parent)
    : QAbstractItemModel(parent), model_(model) {
  withheld_ = !(model_.RowCount() > 0 && model_.IsRowVisible(0));
}

void SwiftGridModel::EndReset() {
  withheld_ = !(model_.RowCount() > 0 && model_.IsRowVisible(0));
  endResetModel();
}

void SwiftGridModel::StylesChanged() {
  // The views repaint whatever they show for a range of several cells.
  const int rows = rowCount();
  const int columns = columnCount();
  if (rows > 0 && columns > 0) Q_EMIT dataChanged(index(0, 0), index(rows - 1, columns - 1));
}

void SwiftGridModel::CellStyleChanged(int dataRow, int column) {
  const QModelIndex cell = IndexOf(dataRow, column);
  if (cell.isValid()) Q_EMIT dataChanged(cell, cell);
}

int SwiftGridModel::DataRow(const QModelIndex& index) {
  return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex SwiftGridModel::IndexOf(int dataRow, int column) const {
  if (dataRow < 0 || dataRow >= model_.RowCount() || column < 0 || column >= model_.ColumnCount()) return {};
  if (withheld_) return {};
  return createIndex(model_.RowInParent(dataRow), column, static_cast<quintptr>(dataRow));
}

QModelIndex SwiftGridModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= model_.ColumnCount()) return {};
  if (parent.isValid() && parent.column() != 0) return {};
  if (!parent.isValid() && withheld_) return {};
  const int child = model_.ChildRow(parent.isValid() ? DataRow(parent) : -1, row);
  if (child < 0) return {};
  return createIndex(row, column, static_cast<quintptr>(child));
}

QModelIndex SwiftGridModel::parent(const QModelIndex& child) const {
  const int row = DataRow(child);
  if (row < 0) return {};
  const int up = model_.ParentRow(row);
  if (up < 0) return {};
  return createIndex(model_.RowInParent(up), 0, static_cast<quintptr>(up));
}

int SwiftGridModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return withheld_ ? 0 : model_.ChildCount(-1);
  if (parent.column() != 0) return 0;
  return model_.ChildCount(DataRow(parent));
}

int SwiftGridModel::columnCount(const QModelIndex&) const { return model_.ColumnCount(); }

bool SwiftGridModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return rowCount() > 0;
  return parent.column() == 0 && model_.HasChildren(DataRow(parent));
}

QVariant SwiftGridModel::data(const QModelIndex& index, int role) const {
  const int row = DataRow(index);
  if (row < 0) return {};
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: return ToQt(model_.CellText(row, column));
    case Qt::BackgroundRole: {
      const std::uint32_t colour = model_.CellStyle(row, column).background;
      return colour == swiftcolour::kPlatform ? QVariant() : QVariant(ToQColor(colour));
    }
    case Qt::ForegroundRole: {
      const std::uint32_t colour = model_.CellStyle(row, column).foreground;
      return colour == swiftcolour::kPlatform ? QVariant() : QVariant(ToQColor(colour));
    }
    case Qt::FontRole: {
      if (!model_.CellStyle(row, column).underline) return {};
      QFont font;
      font.setUnderline(true);
      return font;
    }
    default: return {};
  }
}

QVariant SwiftGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return ToQt(model_.ColumnTitle(section));
}

Qt::ItemFlags SwiftGridModel::flags(const QModelIndex& index) const {
  const int row = DataRow(index);
  if (row < 0) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() != 0 || !model_.HasChildren(row)) f |= Qt::ItemNeverHasChildren;
  return f;
}
