// SwiftViewModel: the Swift View page as a view model: one parsed import shown
// as a tree grid of messages, header blocks, sequences, fields, lines and
// attributes in one of three display modes, with levels, colours, visibility
// and the page's operations. No window: an adapter draws it.
//
// Addressing: data rows are numbered from 0 (grid row = data row + 1; the
// header row is ColumnTitle). Column 0 is the fixed number column, the tree is
// drawn in column 1. Rows are stored as a few indices each (SwiftViewRow, 20
// bytes, plus one level byte and one visibility byte); texts, colours and the
// parent/child index are made on demand.
//
// Ownership: the import is not owned. It must outlive its display and stay
// unchanged while shown; show another import (or nullptr) before changing or
// destroying it. Code tables likewise.
//
// Failures: a fill that would pass the row limits shows "Gird capacity
// exhausted." ("Too many data rows.", information) through ShowMessageTitled
// and leaves the grid empty (no columns, no rows); the import stays current.
// Row and column arguments out of range give empty texts, no style, -1 or
// false; nothing throws for them.
//
// Settings: GridLevel, the show-block switches, ShowWarnings, the display
// formats and the grid colours are read at every fill, ShowCompctMode when an
// import is shown, AttributeSeparator once when the model is made. The source
// is injectable for tests. Single-threaded.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ui/model/SwiftViewCells.h"
#include "ui/model/SwiftViewColours.h"
#include "ui/model/SwiftViewSettings.h"
#include "ui/model/SwiftViewTree.h"
#include "ui/model/SwiftViewTypes.h"

class SwiftImport;
class SwiftParsedMessage;

// A balloon of a clicked cell: shown at anchorColumn of the clicked row, with
// an information icon.
struct SwiftViewTip {
  std::string title;
  std::string text;
  int anchorColumn = 0;
};

class SwiftViewModel {
 public:
  using SettingsSource = std::function<SwiftViewSettings()>;
  enum class FillStatus { kFilled, kNoImport, kTooManyRows };

  struct ShownMessage {
    const SwiftParsedMessage* message = nullptr;
    int number = 0;             // column 0 of its message row, from 1 in the order shown
    std::uint32_t firstRow = 0;  // its message row
  };

  explicit SwiftViewModel(SettingsSource source = &SwiftViewSettings::FromStore, SwiftViewRowLimits limits = {});

  void SetCodeTables(SwiftViewCodeTables codes) { codes_ = codes; }

  // --- Filling ---
  // Reads ShowCompctMode, makes the import current and fills the grid.
  FillStatus ShowImport(const SwiftImport* import);
  // "Show Rejected": the next fill shows only messages whose load error is
  // not 0; the switch is cleared by that fill.
  void SetRejectedOnly(bool on) { rejectedOnly_ = on; }
  // Fills the grid again for the current import in the current mode.
  FillStatus Refill();
  // Compact becomes standard, standard or extended becomes compact; fills
  // again. The setting is not changed.
  FillStatus ToggleViewMode();

  const SwiftImport* CurrentImport() const { return import_; }
  SwiftViewMode Mode() const { return mode_; }
  const SwiftViewSettings& Settings() const { return settings_; }

  // --- Grid shape and cells ---
  int ColumnCount() const { return columnCount_; }
  std::string_view ColumnTitle(int column) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const SwiftViewRow* RowAt(int row) const;
  int Level(int row) const;
  // The level array: one byte per data row.
  std::span<const std::uint8_t> LevelArray() const { return levels_; }
  bool HasChildren(int row) const;
  std::string CellText(int row, int column) const;
  void AppendCellText(int row, int column, std::string& out) const;
  // The row's cells from column 0 to the last joined by ";" (no line end).
  void AppendJoinedRow(int row, std::string& out) const;
  SwiftViewCellStyle CellStyle(int row, int column) const;
  // The formatter of the current mode and settings.
  SwiftViewCells Cells() const { return SwiftViewCells(mode_, settings_); }

  // --- Tree navigation (parent -1 is the root; built on first use) ---
  int ParentRow(int row) const;
  int ChildCount(int row) const;
  int ChildRow(int row, int n) const;
  int RowInParent(int row) const;

  // --- Visibility ---
  int DisplayLevel() const { return displayLevel_; }
  // Rows of that level and above are shown, deeper ones hidden (0 hides every
  // data row, 255 shows all).
  void ShowLevel(int level);
  void ShowAllDetails() { ShowLevel(255); }
  bool IsRowVisible(int row) const;
  // The row has children and they are shown.
  bool IsExpanded(int row) const;
  // Double click: the first one shows the row's whole subtree, the next one
  // hides it; remembered per row until the next fill.
  void ToggleRow(int row);
  // The tree button: shows (expand) or hides the row's whole subtree and
  // remembers it as a double click would, so the next double click does the
  // opposite.
  void ExpandRow(int row, bool expand);

  // --- Messages of rows ---
  std::span<const ShownMessage> ShownMessages() const { return shown_; }
  int MessageRowOf(int row) const;
  const SwiftParsedMessage* MessageOf(int row) const;
  // "Show Message Format...": the tag number (`expected`) of the last error
  // that names one, else "1". Empty for a row out of range.
  std::string FormatTagNoOf(int row) const;
  // The balloon of a click on the cell, if any.
  std::optional<SwiftViewTip> ClickTip(int row, int column) const;

  // --- Editing the grid ---
  // Removes every shown message whose flag is 0 (keep has one flag per shown
  // message), with all its rows; numbers stay. Applies the display level.
  void KeepMessages(std::span<const std::uint8_t> keep);
  // Yellow find marks, laid over the cell colours until ReapplyColours.
  void MarkFound(int row, int column);
  bool IsMarked(int row, int column) const;
  // Takes the current grid colours and removes every find mark.
  void ReapplyColours();

 private:
  FillStatus Fill(bool readMode);
  void ClearGrid();
  const ShownMessage* ShownOf(int row) const;
  const SwiftViewTree& Tree() const;
  bool InRange(int row) const { return row >= 0 && static_cast<std::size_t>(row) < rows_.size(); }

  SettingsSource source_;
  SwiftViewRowLimits limits_;
  std::string separator_;
  SwiftViewSettings settings_;
  SwiftViewMode mode_ = SwiftViewMode::kCompact;
  SwiftViewCodeTables codes_;
  bool rejectedOnly_ = false;
  const SwiftImport* import_ = nullptr;

  int columnCount_ = 0;
  int displayLevel_ = 0;
  std::vector<SwiftViewRow> rows_;
  std::vector<std::uint8_t> levels_;
  std::vector<std::uint8_t> visible_;
  std::vector<ShownMessage> shown_;
  std::unordered_set<std::uint32_t> toggled_;
  std::unordered_set<std::uint64_t> marks_;
  mutable SwiftViewTree tree_;
};
