#include "ui/model/SwiftViewTree.h"

#include <cstddef>

void SwiftViewTree::Clear() {
  parent_.clear();
  ordinal_.clear();
  childBegin_.clear();
  children_.clear();
}

void SwiftViewTree::Build(std::span<const std::uint8_t> levels) {
  Clear();
  const std::size_t n = levels.size();
  parent_.resize(n);
  ordinal_.resize(n);
  // Slot n is the root; count children per parent first.
  std::vector<std::uint32_t> counts(n + 1, 0);
  std::vector<std::uint32_t> stack;
  for (std::size_t r = 0; r < n; ++r) {
    while (!stack.empty() && levels[stack.back()] >= levels[r]) stack.pop_back();
    const std::int32_t parent = stack.empty() ? -1 : static_cast<std::int32_t>(stack.back());
    parent_[r] = parent;
    const std::size_t slot = parent < 0 ? n : static_cast<std::size_t>(parent);
    ordinal_[r] = counts[slot]++;
    stack.push_back(static_cast<std::uint32_t>(r));
  }
  childBegin_.resize(n + 2);
  std::uint32_t sum = 0;
  for (std::size_t slot = 0; slot <= n; ++slot) {
    childBegin_[slot] = sum;
    sum += counts[slot];
  }
  childBegin_[n + 1] = sum;
  children_.resize(n);
  for (std::size_t r = 0; r < n; ++r) {
    const std::size_t slot = parent_[r] < 0 ? n : static_cast<std::size_t>(parent_[r]);
    children_[childBegin_[slot] + ordinal_[r]] = static_cast<std::uint32_t>(r);
  }
}

int SwiftViewTree::Parent(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= parent_.size()) return -1;
  return parent_[static_cast<std::size_t>(row)];
}

int SwiftViewTree::ChildCount(int row) const {
  if (childBegin_.empty()) return 0;
  const std::size_t n = parent_.size();
  if (row >= 0 && static_cast<std::size_t>(row) >= n) return 0;
  const std::size_t slot = row < 0 ? n : static_cast<std::size_t>(row);
  return static_cast<int>(childBegin_[slot + 1] - childBegin_[slot]);
}

int SwiftViewTree::Child(int row, int n) const {
  if (n < 0 || n >= ChildCount(row)) return -1;
  const std::size_t slot = row < 0 ? parent_.size() : static_cast<std::size_t>(row);
  return static_cast<int>(children_[childBegin_[slot] + static_cast<std::size_t>(n)]);
}

int SwiftViewTree::RowInParent(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= ordinal_.size()) return -1;
  return static_cast<int>(ordinal_[static_cast<std::size_t>(row)]);
}
