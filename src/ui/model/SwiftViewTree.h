// SwiftViewTree: parent and child navigation over rows given in tree order
// with their levels (the level array), for adapters that address rows by
// parent and child number.
//
// A row's parent is the nearest row before it with a smaller level; rows
// without one are children of the root (-1). Built in one pass, 16 bytes per
// row; every query is O(1). Rows out of range give -1 or 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class SwiftViewTree {
 public:
  void Build(std::span<const std::uint8_t> levels);
  void Clear();
  bool empty() const { return parent_.empty(); }

  int Parent(int row) const;
  // Number of children of row (-1: the root).
  int ChildCount(int row) const;
  // The n-th child of row (-1: the root), or -1.
  int Child(int row, int n) const;
  // Position of the row among its parent's children.
  int RowInParent(int row) const;

 private:
  std::vector<std::int32_t> parent_;
  std::vector<std::uint32_t> ordinal_;
  std::vector<std::uint32_t> childBegin_;  // per row, then the root's at [size]; one more as the end
  std::vector<std::uint32_t> children_;
};
