// MatchComparer: the comparison of row-set messages with the reference set.
// A message of the row set has partners (its candidates) when messages of the
// reference set have the same, non-empty match key, compared exactly.
//
// CompareLine, for each attribute of the line in order: matched exactly when
// an attribute of a candidate has the same key without regard to ASCII letter
// case; otherwise matched by a rule when RuleMatches (the candidate's type,
// this key, the candidate attribute's key) says yes for some candidate
// attribute (candidates in reference order, trees depth first). The first
// attribute not matched exactly decides the line: exactly one counterpart
// line gives that line's text; else a rule match gives the rule-matched
// line's text (state 2); else the counterparts joined by " // " (after the
// third " ..."), or "??? not matched ???". A line whose attributes all
// matched exactly, or that has none, is state 0 with its own text.
//
// FindCounterparts: the lines of candidate attributes whose key, cut before
// its last "_", equals the given key cut the same way (letter case counts),
// candidates in reference order, each depth first; a line comes once per
// such attribute. A key without "_" has no counterparts.
//
// CompareLine raises RegexError (after the warning) when a rule cannot be
// evaluated.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "matching/MatchData.h"
#include "matching/MatchTypes.h"

class FieldLine;
class SwiftParsedMessage;

namespace matching {

class MatchComparer {
 public:
  virtual ~MatchComparer() = default;
  virtual bool HasPartner(std::uint32_t rowMessage) const = 0;
  virtual LineComparison CompareLine(std::uint32_t rowMessage, const FieldLine& line) const = 0;
  // Lines of the reference set.
  virtual std::vector<LineRef> FindCounterparts(std::uint32_t rowMessage, std::string_view key) const = 0;
  // The last reference message with the row message's non-empty match key.
  virtual const SwiftParsedMessage* FindReferenceMessage(std::uint32_t rowMessage) const = 0;
};

// With both options every message; only matched: those with partners; only
// unmatched: those without; neither: none.
bool IsShown(const MatchComparer& comparer, std::uint32_t rowMessage, bool showMatched, bool showUnmatched);

// The other-side text of counterpart lines of the reference set: their texts
// joined by " // ", " ..." after the third when there are more, or
// "??? not matched ???" for none.
std::string CounterpartText(const MatchData& data, const std::vector<LineRef>& lines);

}  // namespace matching
