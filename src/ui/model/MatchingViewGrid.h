// The grid of the Matching View: one group of rows per listed message of the
// row set, 7 columns ("Num", "Description", "Tag", "Qualifier", column A,
// column B, "Diff") and a header row, with each row's tree level, comparison
// state, colours and fold state.
//
// Fill (one run): the rows of every message that IsShown are counted first,
// message by message and item by item; when more than checkLimit rows are
// counted after a top-level item (or a message), the fill stops with the
// information box "Gird capacity exhausted." ("Too many data rows."), the
// grid stays empty and no counter grows. Otherwise the rows are made in
// order: message row (level 1), the enabled non-empty block rows (2),
// sequence rows (sequence level + 1), field rows (level + 2) and the line rows
// of multi-line fields (level + 3). CompareLine runs once per line; its text
// for column B and its state are kept, every other text is made on demand.
//
// Rows are addressed from 0 = the header row; data rows start at 1. Texts are
// single-byte. The grid keeps pointers into the run's data and comparer,
// which must outlive it (or until Clear).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/AppColors.h"
#include "matching/MatchComparer.h"
#include "matching/MatchData.h"
#include "matching/MatchRun.h"
#include "rules/RuleContainers.h"
#include "ui/model/SwiftViewColours.h"
#include "ui/model/SwiftViewTypes.h"

enum class MatchingRowKind : std::uint8_t { kMessage, kBlock, kSequence, kField, kLine };

struct MatchingRow {
  std::uint64_t otherText = 0;  // offset of the column B text (field and line rows)
  std::uint32_t otherLength = 0;
  std::uint32_t message = 0;  // row-set index
  std::uint32_t item = 0;     // sequence or field item index
  std::uint32_t line = 0;     // line index within the field (line rows)
  std::uint32_t number = 0;   // message rows: the number among the listed messages
  MatchingRowKind kind = MatchingRowKind::kMessage;
  std::uint8_t block = 0;  // block rows: SwiftViewBlock
  std::uint8_t level = 1;
  std::uint8_t state = 0;  // column B datum: 0, 1 or 2
  bool hasState = false;   // field rows of one line and line rows
  bool topLevel = false;   // the row's field stands at the top level of the text block
};

// What the grid reads of the settings, once per fill.
struct MatchingGridSettings {
  bool showBlock[kSwiftViewBlockCount] = {false, false, false, false};
  AppColors colours;
  SwiftViewRowLimits limits;

  static MatchingGridSettings FromStore();
};

namespace matchingcolour {
inline constexpr std::uint32_t kTreeLines = swiftcolour::Rgb(120, 120, 120);
inline constexpr std::uint32_t kGrey = swiftcolour::Rgb(160, 160, 160);
inline constexpr std::uint32_t kDifference = swiftcolour::Rgb(255, 255, 0);
inline constexpr std::uint32_t kWarning = swiftcolour::Rgb(200, 255, 200);
}  // namespace matchingcolour

class MatchingGrid {
 public:
  static constexpr int kColumns = 7;
  enum Column { kNum = 0, kDescription, kTag, kQualifier, kColumnA, kColumnB, kDiff };

  // Step 8 of a run: fills the grid and adds the listed messages' counters.
  // false (grid empty, counters unchanged) when the capacity is exhausted.
  bool Fill(matching::MatchData& data, const matching::MatchComparer& comparer,
            const matching::MatchRunOptions& options, const MatchingGridSettings& settings,
            matching::MatchCounters& counters);
  void Clear();

  int RowCount() const { return static_cast<int>(rows_.size()) + 1; }  // the header row included
  int DataRowCount() const { return static_cast<int>(rows_.size()); }
  const MatchingRow& Row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
  bool IsDataRow(int row) const { return row >= 1 && row <= DataRowCount(); }

  std::string Cell(int row, int column) const;
  // Every cell joined by ";".
  std::string JoinedRow(int row) const;
  int Level(int row) const { return IsDataRow(row) ? Row(row).level : 0; }
  // Column B datum; -1 for rows without a state and the header row.
  int State(int row) const;
  // The row's message (of the row set); nullptr for the header row.
  const SwiftParsedMessage* MessageOf(int row) const;
  // Rows below the row in the tree.
  bool HasChildren(int row) const { return IsDataRow(row) && row < DataRowCount() && Level(row + 1) > Level(row); }
  SwiftViewCellStyle Style(int row, int column, const SwiftViewCodeTables& codes) const;

  // Fold state: "Show Level n" folds every row of level n or deeper that has
  // rows below it and unfolds the others (255: all unfolded); a double-click
  // on a data cell outside "Num" folds the row, the next unfolds it, and so
  // on. A row is visible when no row above it in its tree is folded.
  void ShowLevel(int level);
  void DoubleClick(int row, int column);
  bool IsFolded(int row) const { return IsDataRow(row) && folded_[static_cast<std::size_t>(row - 1)] != 0; }
  bool IsVisible(int row) const;
  std::vector<int> VisibleRows() const;

  const matching::MatchData* data() const { return data_; }
  // The comparison the grid was filled with; nullptr when empty.
  const matching::MatchComparer* comparer() const { return comparer_; }

 private:
  void AddFieldRows(const FieldItem& field, std::uint32_t message, bool topLevel,
                    const matching::MatchComparer& comparer, matching::MessageCounters& counters);
  void AddItems(const ItemRange& items, std::uint32_t message, bool topLevel, const matching::MatchComparer& comparer,
                matching::MessageCounters& counters);
  void SetOther(MatchingRow& row, const matching::LineComparison& c);

  const matching::MatchData* data_ = nullptr;
  const matching::MatchComparer* comparer_ = nullptr;
  MatchingGridSettings settings_;
  std::vector<MatchingRow> rows_;
  std::string texts_;  // column B texts
  std::vector<std::uint8_t> folded_;
  std::vector<std::uint8_t> toggled_;  // per row: the next double-click unfolds
  std::string columnA_;
  std::string columnB_;
};

// "Num", "Description", "Tag", "Qualifier", then the two file names.
std::string MatchingFileNameOf(const std::string& selectionText);
