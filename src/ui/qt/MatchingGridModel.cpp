#include "ui/qt/MatchingGridModel.h"

#include <QFont>
#include <algorithm>

#include "ui/model/MatchingViewModel.h"
#include "ui/qt/QtText.h"

MatchingGridModel::MatchingGridModel(const MatchingViewModel& model, SwiftViewCodeTables codes, QObject* parent)
    : QAbstractTableModel(parent), model_(model), codes_(codes) {}

void MatchingGridModel::Rebuild() {
  beginResetModel();
  rows_ = model_.grid().VisibleRows();
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](int row) { return row < 1; }), rows_.end());
  endResetModel();
}

int MatchingGridModel::GridRow(int tableRow) const {
  if (tableRow < 0 || tableRow >= static_cast<int>(rows_.size())) return -1;
  return rows_[static_cast<std::size_t>(tableRow)];
}

int MatchingGridModel::TableRow(int gridRow) const {
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), gridRow);
  return at != rows_.end() && *at == gridRow ? static_cast<int>(at - rows_.begin()) : -1;
}

int MatchingGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int MatchingGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : MatchingGrid::kColumns;
}

QVariant MatchingGridModel::data(const QModelIndex& index, int role) const {
  const int row = GridRow(index.row());
  if (row < 0) return {};
  const int column = index.column();
  const MatchingGrid& grid = model_.grid();
  switch (role) {
    case Qt::DisplayRole: return ToQt(grid.Cell(row, column));
    case Qt::BackgroundRole: {
      const std::uint32_t colour = grid.Style(row, column, codes_).background;
      return colour == swiftcolour::kPlatform ? QVariant() : QVariant(ToQColor(colour));
    }
    case Qt::ForegroundRole: {
      const std::uint32_t colour = grid.Style(row, column, codes_).foreground;
      return colour == swiftcolour::kPlatform ? QVariant() : QVariant(ToQColor(colour));
    }
    case Qt::FontRole: {
      if (!grid.Style(row, column, codes_).underline) return {};
      QFont font;
      font.setUnderline(true);
      return font;
    }
    default: return {};
  }
}

QVariant MatchingGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return ToQt(model_.grid().Cell(0, section));
}
