// LinkedMessagesModel: "Show Linked Messages" of the Matching View and the
// Linked Messages window as a view model. From the value rows of one message
// it takes 98C:PREP, 20C:PROC and 00A:A002, finds the stored MTXA5 and MTXA6
// messages linked through their stored values (tValue) and fills two grids,
// the upper for MTXA5, the lower for MTXA6, one row per message with the
// value of its first value row of each column's qualifier.
//
// Failures: a query that fails is shown as a warning and no window opens. A
// found message that is gone by the time it is read (deleted meanwhile) is
// left out of its grid. Single-threaded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SwiftParsedMessage;
namespace db {
class ImportReader;
}

namespace linkedtext {
inline constexpr std::string_view kNoXa5 = "No linked XA5 messages in database.";
inline constexpr std::string_view kNoXa6 = "No linked XA6 messages in database.";
}  // namespace linkedtext

class LinkedMessagesGrid {
 public:
  static constexpr int kColumnCount = 10;
  // Colours in the settings' RGB encoding: red in bits 0-7, green 8-15, blue 16-23.
  static constexpr std::uint32_t kBackground = 0xE0FFFF;  // red 255, green 255, blue 224

  enum class Kind { kXa5, kXa6 };
  explicit LinkedMessagesGrid(Kind kind) : kind_(kind) {}

  Kind GetKind() const { return kind_; }
  std::string ColumnTitle(int column) const;
  int ColumnWidth(int column) const;
  // The qualifier whose value fills a column ("" for the row number column).
  std::string ColumnQualifier(int column) const;
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Row numbers from 1 in column 0; "" out of range.
  std::string CellText(int row, int column) const;
  const std::string& MessageId(int row) const { return rows_[static_cast<std::size_t>(row)].messageId; }
  // The grid's only text when it has no rows ("" when it has rows).
  std::string EmptyText() const;

  // One row from the message's value rows.
  void AddMessage(const SwiftParsedMessage& message);

 private:
  struct Row {
    std::string messageId;
    std::array<std::string, kColumnCount> cells;
  };
  Kind kind_;
  std::vector<Row> rows_;
};

// The three values the lookup searches with.
struct LinkValues {
  std::string prep;  // 98C:PREP, attribute 1
  std::string proc;  // 20C:PROC
  std::string a002;  // 00A:A002, attribute 1
  // Both PREP and A002 are needed for a lookup.
  bool Searchable() const { return !prep.empty() && !a002.empty(); }
};

// The values from the first value row of each (tag, qualifier).
LinkValues LinkValuesOf(const SwiftParsedMessage& message);

class LinkedMessagesModel {
 public:
  LinkedMessagesModel() : xa5_(LinkedMessagesGrid::Kind::kXa5), xa6_(LinkedMessagesGrid::Kind::kXa6) {}
  const LinkedMessagesGrid& Xa5() const { return xa5_; }
  const LinkedMessagesGrid& Xa6() const { return xa6_; }
  LinkedMessagesGrid& Xa5() { return xa5_; }
  LinkedMessagesGrid& Xa6() { return xa6_; }

 private:
  LinkedMessagesGrid xa5_;
  LinkedMessagesGrid xa6_;
};

// ShowLinkedMessages: for the message of the selected Matching View row
// (nullptr: no row selected), the model of the window to open, or nullopt
// when nothing opens (no row, PREP or A002 missing, a query failed).
// processEvents, when given, runs before and after the lookup, so that the
// window stays drawn.
std::optional<LinkedMessagesModel> ShowLinkedMessages(const SwiftParsedMessage* message, db::ImportReader& reader,
                                                      const std::function<void()>& processEvents = nullptr);
