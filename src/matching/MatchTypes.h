// Shared vocabulary of the import comparison: the selections, the run
// options, the comparison state of a line, the counters and the fixed texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace matching {

// A selection of stored imports: their ids in the order chosen and the text
// the page shows for it. An empty text means nothing was selected.
struct MatchSelection {
  std::vector<std::string> importIds;
  std::string text;
};

// Comparison state of a line.
enum LineState : int { kMatched = 0, kDifferent = 1, kMatchedByRule = 2 };

// The side option: 0 makes the master set the row set, 1 the compare set.
enum class MatchSide : int { kMasterRows = 0, kCompareRows = 1 };

// A line of a message of one of the two sets: the message's index in its set
// and the line's record index in that message.
struct LineRef {
  std::uint32_t message = 0;
  std::uint32_t line = 0;
  friend bool operator==(const LineRef&, const LineRef&) = default;
};

// What CompareLine gives: the state, the text for the other side and the
// counter increments (at most one of them is 1).
struct LineComparison {
  int state = kMatched;
  std::string otherText;
  int differences = 0;
  int warnings = 0;
};

struct MatchCounters {
  int messages = 0;
  int differences = 0;
  int warnings = 0;
  friend bool operator==(const MatchCounters&, const MatchCounters&) = default;
};

struct MessageCounters {
  int differences = 0;
  int warnings = 0;
};

// How the line texts are built (the Matching View's fixed separator and its
// "Show Attribute Match Keys" option).
struct LineTextOptions {
  std::string attributeSeparator = " | ";
  bool showKeys = false;
};

// More counterpart lines than this are cut with " ...".
inline constexpr std::size_t kCounterpartLimit = 3;

namespace matchtext {
inline constexpr std::string_view kNotMatched = "??? not matched ???";
inline constexpr std::string_view kCounterpartSeparator = " // ";
inline constexpr std::string_view kMoreCounterparts = " ...";
inline constexpr std::string_view kSelectMaster = "Please select first a Master Import.";
inline constexpr std::string_view kSelectCompare = "Please select first a Compare Import.";
inline constexpr std::string_view kLoadingMaster = "Loading Master Import ...";
inline constexpr std::string_view kLoadingCompare = "Loading Compare Import ...";
inline constexpr std::string_view kAttributeStep1 = "Perform Detail Match Process on Attribute Level (step 1) ...";
inline constexpr std::string_view kAttributeStep2 = "Perform Detail Match Process on Attribute Level (step 2) ...";
inline constexpr std::string_view kUpdateGrid = "Update Data Grid ...";
}  // namespace matchtext

}  // namespace matching
