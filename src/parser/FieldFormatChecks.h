// Field format checks: whether a tag takes continuation lines, conditional
// first-line patterns ("?IF<condition><first><second>"), the line checks of a
// field against the format values its state-table row carries, and the list
// of allowed formats that error hints show.
//
// Formats are found by tag (rule files, Swift database) or, with `secom`, by
// tag, message type and tag number (Secom database).
//
// Failures: a pattern of the rule data that does not compile (or cannot be
// evaluated) is shown as "Exception in evaluation of regular expression
// %s.\n%s" and its RegexError passed on; the state machine treats that as a
// failure of the row. Checks that judge a field return their verdict and
// never throw for bad message text. Single-threaded (message boxes, the
// process-wide pattern cache).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "rules/RuleSet.h"

namespace fieldformat {

// Hints of the line checks (the allowed format list follows them).
inline constexpr char kSeeAllowedFormats[] = "\r\nSee allowed format list:\r\n\r\n";
inline constexpr char kNoValidDataHint[] = "Found Tag but no valid data string.\r\nSee allowed format list:\r\n\r\n";
inline constexpr char kTooManyLinesHint[] =
    "Found Tag but there are too many lines assigned.\r\nSee allowed format list:\r\n\r\n";
inline constexpr char kSecondLineNotAllowedHint[] =
    "Format for this line is not allowed with format of previous line.\r\nSee allowed format list:\r\n\r\n";
inline constexpr char kAllLinesHint[] = "All lines must match given format.\r\nSee allowed format list:\r\n\r\n";

// Whether the tag's format (FMTContent) holds "and", "AND" or "*", or its line
// layout has room for more than one line (run-on free text). Secom:
// the first format row of that tag and message type holding one decides.
bool AllowsContinuation(const RuleSet& rules, std::string_view tag, std::string_view messageType, bool secom);

// The pattern to use for a first line: the first expression when the
// condition is found in the value, else the second. A pattern text without
// all three parts gives a warning ("Condition missing ...", "first expression
// missing ...", "Second expression missing ...") and "" (which matches every
// value). Throws RegexError (after showing it) when the condition does not
// compile.
std::string ResolveConditionalPattern(std::string_view pattern, std::string_view firstLineValue);

// Verdict of the line checks: failedLine 0 when all passed, else the 1-based
// line of the field that failed, with the hint (without the format list).
struct LineCheckResult {
  int failedLine = 0;
  std::string hint;
  bool passed() const { return failedLine == 0; }
};

// The line checks in order: second line required (SLM), second line fits the
// first, all lines fit the second-line condition, then every line against the
// line layout of the format (its number of lines and each line's pattern; a
// line that fits no line of the layout fails with kNoValidDataHint). Where
// the format text gives no layout: number of lines and width of
// continuation lines from FormatContentLimits. values[0] is the first line's
// text after the tag.
LineCheckResult CheckFieldLines(const StateTableRow& row, std::span<const std::string_view> values);

// One line per distinct tag of the state's rows ("END" left out), in
// ascending order: " " FMTTag " - " FMTDescription [", Format " FMTContent]
// "\r\n"; a tag without format is listed as the tag alone. With a tag filter
// only the entry whose format's FMTTag equals it.
std::string BuildAllowedFormatList(const RuleSet& rules, std::span<const StateTableRow> stateRows,
                                   std::string_view tagFilter, bool secom);

// Runs fn; a RegexError it raises is shown with the pattern's text and passed on.
template <class Fn>
decltype(auto) WithPatternErrorShown(std::string_view pattern, Fn&& fn);

void ShowPatternError(std::string_view pattern, const char* engineText);

template <class Fn>
decltype(auto) WithPatternErrorShown(std::string_view pattern, Fn&& fn) {
  try {
    return fn();
  } catch (const RegexError& e) {
    ShowPatternError(pattern, e.what());
    throw;
  }
}

}  // namespace fieldformat
