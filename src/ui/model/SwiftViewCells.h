// Cell texts of the Swift View: column titles per mode and the text of every
// cell of a row, made on demand from the row and its message.
//
// Texts are single-byte, taken from the parsed message unchanged except where
// display formatting applies (numeric values digit-grouped, dates and times
// rearranged with the snapshot's display formats). A column past the mode's
// last gives an empty text. The formatter keeps references to the settings it
// was made with; it allocates nothing itself beyond the caller's string, save
// for header value cells, which cut their block's record from the block text
// once per cell. Item rows are read through views rebuilt from the row's item
// index and the message passed in, which must be the row's own.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ui/model/SwiftViewSettings.h"
#include "ui/model/SwiftViewTypes.h"

class FieldItem;
class FieldLine;
class SwiftParsedMessage;

// Row 0 of the grid: 5, 4 or 7 titles.
std::span<const std::string_view> SwiftViewColumnTitles(SwiftViewMode mode);
int SwiftViewColumnCount(SwiftViewMode mode);

// The labels of a header block's value rows, in row order.
std::span<const std::string_view> SwiftViewHeaderLabels(int block);

class SwiftViewCells {
 public:
  SwiftViewCells(SwiftViewMode mode, const SwiftViewSettings& settings);

  SwiftViewMode mode() const { return mode_; }
  int ColumnCount() const { return columns_; }

  // Appends the cell text to out. number is the message's number in the grid
  // (column 0 of its message row).
  void AppendCell(const SwiftViewRow& row, const SwiftParsedMessage& message, int number, int column,
                  std::string& out) const;
  std::string Cell(const SwiftViewRow& row, const SwiftParsedMessage& message, int number, int column) const;
  // Every cell from column 0 to the last, joined by ";" (no line end).
  void AppendJoinedRow(const SwiftViewRow& row, const SwiftParsedMessage& message, int number,
                       std::string& out) const;

  // The message's error text up to its first line break, when the grid shows
  // it: load error 1, or 2 with warnings shown; else empty.
  std::string_view ShownErrorText(const SwiftParsedMessage& message) const;

  // The first attribute's description, overridden by any later one that says
  // something; else "<field> Line <n>". The Matching View labels its lines alike.
  static void AppendLineLabel(const FieldItem& field, std::size_t line, std::string& out);

 private:
  void AppendCompact(const SwiftViewRow& row, const SwiftParsedMessage& message, int column, std::string& out) const;
  void AppendDetailed(const SwiftViewRow& row, const SwiftParsedMessage& message, int column,
                      std::string& out) const;
  void AppendHeaderValue(const SwiftParsedMessage& message, int block, int index, std::string& out) const;
  void AppendDisplayValue(std::string_view value, int dataType, std::string& out) const;
  void AppendLineDisplayValue(const FieldLine& line, std::string& out) const;

  SwiftViewMode mode_;
  int columns_;
  const SwiftViewSettings& settings_;
};
