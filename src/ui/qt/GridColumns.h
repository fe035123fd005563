// Column widths of the one-level grids: the list's own width of each
// column, widened to what its title and texts need (ids, time stamps and
// titles are longer than the widths were made for), up to a limit.
#pragma once

#include <QHeaderView>
#include <algorithm>
#include <functional>

inline constexpr int kWidestFittedColumn = 420;

// View: QTreeView or QTableView (resizeColumnToContents, columnWidth,
// setColumnWidth).
template <class View>
void FitColumns(View& view, QHeaderView& header, int count, const std::function<int(int column)>& width,
                bool withContents = true) {
  for (int c = 0; c < count; ++c) {
    int needed = header.sectionSizeHint(c);
    if (withContents) {
      view.resizeColumnToContents(c);
      needed = std::max(needed, view.columnWidth(c));
    }
    view.setColumnWidth(c, std::max(width(c), std::min(needed, kWidestFittedColumn)));
  }
}
