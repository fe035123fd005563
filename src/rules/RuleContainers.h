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
// Lookups take a string_view and allocate nothing: a hash index over the
// ordered keys (the parser looks up several rows per field). Spans and
// pointers stay valid until rows are added under the same key or the
// container is cleared. Single-threaded use.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/RuleTables.h"

namespace rulecontainers {
template <class Row>
void Prepare(Row& row) {
  if constexpr (requires { row.Prepare(); }) row.Prepare();
}

// Keys (viewing the map's own key strings, which never move) to mapped values.
template <class Map>
class KeyIndex {
 public:
  using Mapped = typename Map::mapped_type;
  void Add(const std::string& key, Mapped& value) { index_.emplace(std::string_view(key), &value); }
  Mapped* Find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second;
  }
  void Rebuild(Map& map) {
    index_.clear();
    index_.reserve(map.size());
    for (auto& [key, value] : map) Add(key, value);
  }
  void clear() { index_.clear(); }

 private:
  std::unordered_map<std::string_view, Mapped*> index_;
};
}  // namespace rulecontainers

template <class Row>
class KeyedRows {
 public:
  using Map = std::map<std::string, Row, std::less<>>;
  using const_iterator = typename Map::const_iterator;

  KeyedRows() = default;
  KeyedRows(const KeyedRows& other) : rows_(other.rows_) { index_.Rebuild(rows_); }
  KeyedRows(KeyedRows&&) noexcept = default;
  KeyedRows& operator=(const KeyedRows& other) {
    if (this != &other) {
      rows_ = other.rows_;
      index_.Rebuild(rows_);
    }
    return *this;
  }
  KeyedRows& operator=(KeyedRows&&) noexcept = default;
  ~KeyedRows() = default;

  // Adds the row unless the key is present; true when it was added.
  bool AddFirst(std::string_view key, Row row) {
    auto it = rows_.lower_bound(key);
    if (it != rows_.end() && it->first == key) return false;
    rulecontainers::Prepare(row);
    it = rows_.emplace_hint(it, std::string(key), std::move(row));
    index_.Add(it->first, it->second);
    return true;
  }
  // Adds the row, replacing one stored under the same key.
  void AddLast(std::string_view key, Row row) {
    rulecontainers::Prepare(row);
    auto it = rows_.lower_bound(key);
    if (it != rows_.end() && it->first == key) {
      it->second = std::move(row);
    } else {
      it = rows_.emplace_hint(it, std::string(key), std::move(row));
      index_.Add(it->first, it->second);
    }
  }

  // nullptr when the key is absent.
  const Row* Find(std::string_view key) const { return index_.Find(key); }
  bool Contains(std::string_view key) const { return index_.Find(key) != nullptr; }

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  void clear() {
    rows_.clear();
    index_.clear();
  }
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
  rulecontainers::KeyIndex<Map> index_;
};

template <class Row>
class GroupedRows {
 public:
  using Map = std::map<std::string, std::vector<Row>, std::less<>>;
  using const_iterator = typename Map::const_iterator;

  GroupedRows() = default;
  GroupedRows(const GroupedRows& other) : rows_(other.rows_), count_(other.count_) { index_.Rebuild(rows_); }
  GroupedRows(GroupedRows&&) noexcept = default;
  GroupedRows& operator=(const GroupedRows& other) {
    if (this != &other) {
      rows_ = other.rows_;
      count_ = other.count_;
      index_.Rebuild(rows_);
    }
    return *this;
  }
  GroupedRows& operator=(GroupedRows&&) noexcept = default;
  ~GroupedRows() = default;

  // Appends the row to the rows of its key.
  void Add(std::string_view key, Row row) {
    rulecontainers::Prepare(row);
    auto it = rows_.lower_bound(key);
    if (it == rows_.end() || it->first != key) {
      it = rows_.emplace_hint(it, std::string(key), std::vector<Row>());
      index_.Add(it->first, it->second);
    }
    it->second.push_back(std::move(row));
    ++count_;
  }

  // All rows of the key in load order; empty when the key is absent.
  std::span<const Row> Find(std::string_view key) const {
    const std::vector<Row>* rows = index_.Find(key);
    if (rows == nullptr) return {};
    return *rows;
  }

  // Number of rows (not keys).
  std::size_t size() const { return count_; }
  std::size_t KeyCount() const { return rows_.size(); }
  bool empty() const { return count_ == 0; }
  void clear() {
    rows_.clear();
    index_.clear();
    count_ = 0;
  }
  // Iterates (key, rows) in key order.
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }

 private:
  Map rows_;
  rulecontainers::KeyIndex<Map> index_;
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
