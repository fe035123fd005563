// Row building of the Swift View: the rows of an import in grid order, with
// their tree levels, for one display mode.
//
// Rows are handed to a sink one by one (nothing is collected here), so the
// same walk counts rows, fills the grid and streams an export. Levels: 1 for a
// message, one more for each step down the tree; held in a byte (deeper rows
// keep 255).
//
// Limits: every row is taken from a SwiftViewRowBudget. A row that would pass
// the capacity stops the walk before it reaches the sink; after each
// top-level item and after each message the walk stops when more rows than
// the check limit have been counted. Either way the result is kTooManyRows
// and the caller must discard what the sink received. A sink may stop the
// walk itself by returning false (kStopped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/model/SwiftViewTypes.h"

#include "model/SwiftParsedMessage.h"

class SwiftImport;

class SwiftViewRowBudget {
 public:
  explicit SwiftViewRowBudget(SwiftViewRowLimits limits = {}) : limits_(limits) {}
  // Takes one row; false (nothing taken) when it would pass the capacity.
  bool Take() {
    if (count_ >= limits_.capacity) return false;
    ++count_;
    return true;
  }
  // The check made after an item or a message: true while the rows counted
  // stay within the check limit.
  bool WithinCheckLimit() const { return count_ <= limits_.checkLimit; }
  std::size_t count() const { return count_; }

 private:
  SwiftViewRowLimits limits_;
  std::size_t count_ = 0;
};

class SwiftViewRowSink {
 public:
  virtual ~SwiftViewRowSink() = default;
  // row.message is the message's position among the shown messages (its
  // number less 1). Returning false stops the walk.
  virtual bool Add(const SwiftViewRow& row, std::uint8_t level, const SwiftParsedMessage& message) = 0;
};

struct SwiftViewRowOptions {
  SwiftViewMode mode = SwiftViewMode::kCompact;
  bool showBlock[kSwiftViewBlockCount] = {false, false, false, false};
  bool rejectedOnly = false;  // only messages whose load error is not 0
  SwiftViewRowLimits limits;
};

enum class SwiftViewBuildStatus { kOk, kTooManyRows, kStopped };

struct SwiftViewBuildResult {
  SwiftViewBuildStatus status = SwiftViewBuildStatus::kOk;
  std::size_t rows = 0;      // rows handed to the sink
  std::size_t messages = 0;  // messages shown
};

SwiftViewBuildResult BuildSwiftViewRows(const SwiftImport& import, const SwiftViewRowOptions& options,
                                        SwiftViewRowSink& sink);

// The rows of a run of messages (a chunk of an import being read), the first
// of them shown as message number firstOrdinal + 1.
SwiftViewBuildResult BuildSwiftViewRows(std::span<const SwiftParsedMessage> messages, std::uint32_t firstOrdinal,
                                        const SwiftViewRowOptions& options, SwiftViewRowSink& sink);

// Counts the rows without keeping them.
SwiftViewBuildResult CountSwiftViewRows(const SwiftImport& import, const SwiftViewRowOptions& options);

// Header value rows per block in standard and extended mode: 5, 10, 5, 9.
int SwiftViewHeaderValueCount(int block);
