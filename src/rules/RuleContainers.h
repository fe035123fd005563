// Containers of the rule tables: they own their rows, keep the keys,
// orderings and tie-breaks of each table, and call a row's Prepare() (when it
// has one) as the row is added.
//
// - KeyedRows: one row per key (a map). Text keys compare as byte strings;
//   iteration is in key order. AddFirst keeps the row already present,
//   AddLast replaces it.
// - GroupedRows: every row kept, under its key, in load order (a multimap);
//   Find gives all rows of one key as a contiguous span.
// - StateTable: the rows of each FSMState (ascending integer), in load order.
//
// Lookups take a string_view and allocate nothing: O(log n) in the number of
// keys. Spans and pointers stay valid until rows are added under the same key
// or the container is cleared. Single-threaded use.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/RuleTables.h"

namespace rulecontainers {
template <class Row>
void Prepare(Row& row) {
  if constexpr (requires { row.Prepare(); }) row.Prepare();
}
}  // namespace rulecontainers

template <class Row>
class KeyedRows {
 public:
  using Map = std::map<std::string, Row, std::less<>>;
  using const_iterator = typename Map::const_iterator;

  // Adds the row unless the key is present; true when it was added.
  bool AddFirst(std::string_view key, Row row) {
    auto it = rows_.lower_bound(key);
    if (it != rows_.end() && it->first == key) return false;
    rulecontainers::Prepare(row);
    rows_.emplace_hint(it, std::string(key), std::move(row));
    return true;
  }
  // Adds the row, replacing one stored under the same key.
  void AddLast(std::string_view key, Row row) {
    rulecontainers::Prepare(row);
    auto it = rows_.lower_bound(key);
    if (it != rows_.end() && it->first == key) {
      it->second = std::move(row);
    } else {
      rows_.emplace_hint(it, std::string(key), std::move(row));
    }
  }

  // nullptr when the key is absent.
  const Row* Find(std::string_view key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : &it->second;
  }
  bool Contains(std::string_view key) const { return rows_.find(key) != rows_.end(); }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  void clear() { rows_.clear(); }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
};

template <class Row>
class GroupedRows {
 public:
  using Map = std::map<std::string, std::vector<Row>, std::less<>>;
  using const_iterator = typename Map::const_iterator;

  // Appends the row to the rows of its key.
  void Add(std::string_view key, Row row) {
    rulecontainers::Prepare(row);
    auto it = rows_.lower_bound(key);
    if (it == rows_.end() || it->first != key) it = rows_.emplace_hint(it, std::string(key), std::vector<Row>());
    it->second.push_back(std::move(row));
    ++count_;
  }

  // All rows of the key in load order; empty when the key is absent.
  std::span<const Row> Find(std::string_view key) const {
    auto it = rows_.find(key);
    if (it == rows_.end()) return {};
    return it->second;
  }

  // Number of rows (not keys).
  std::size_t size() const { return count_; }
  std::size_t KeyCount() const { return rows_.size(); }
  bool empty() const { return count_ == 0; }
  void clear() {
    rows_.clear();
    count_ = 0;
  }
  // Iterates (key, rows) in key order.
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
  std::size_t count_ = 0;
};

class StateTable {
 public:
  using Map = std::map<int, std::vector<StateTableRow>>;
  using const_iterator = Map::const_iterator;

  // Appends the row to the rows of its FSMState.
  void Add(StateTableRow row) {
    row.Prepare();
    rows_[row.FSMState].push_back(std::move(row));
    ++count_;
  }

  // The rows of one state in load order; empty when there are none.
  std::span<const StateTableRow> Rows(int state) const {
    auto it = rows_.find(state);
    if (it == rows_.end()) return {};
    return it->second;
  }

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  void clear() {
    rows_.clear();
    count_ = 0;
  }
  // Iterates (state, rows) in ascending state order.
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
  std::size_t count_ = 0;
};

using FormatSpecMap = KeyedRows<FormatSpecRow>;
using DescriptionMap = KeyedRows<DescriptionRow>;
using QualifSpecMap = GroupedRows<QualifSpecRow>;
using FieldDetailMap = GroupedRows<FieldDetailRow>;
using MLDetailMap = GroupedRows<MLDetailRow>;
using RuleEntryList = std::vector<RuleEntryRow>;
using CodeMap = KeyedRows<CodeRow>;
using CurrencyMap = KeyedRows<CurrencyRow>;
// Message type ("MT" + three digits) to its name.
using MessageTypeNameMap = KeyedRows<std::string>;
