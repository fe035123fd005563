// IndexedComparer: the MatchComparer over a ReferenceIndex of the reference
// set. The exact pass and the counterparts use the index; the rule pass
// still asks RuleMatches for every candidate attribute in order (it only runs
// when the exact pass failed, and only for candidates of a type with a rule
// whose key start begins the row attribute's key).
#pragma once

#include "matching/MatchComparer.h"
#include "matching/ReferenceIndex.h"

namespace matching {

class IndexedComparer : public MatchComparer {
 public:
  // The data must outlive the comparer.
  explicit IndexedComparer(const MatchData& data);

  bool HasPartner(std::uint32_t rowMessage) const override;
  LineComparison CompareLine(std::uint32_t rowMessage, const FieldLine& line) const override;
  std::vector<LineRef> FindCounterparts(std::uint32_t rowMessage, std::string_view key) const override;
  const SwiftParsedMessage* FindReferenceMessage(std::uint32_t rowMessage) const override;

 private:
  std::span<const std::uint32_t> Candidates(std::uint32_t rowMessage) const;
  // The line of the first candidate attribute that a rule matches with key.
  bool RuleMatchedLine(std::span<const std::uint32_t> candidates, std::string_view key, LineRef* line) const;

  const MatchData& data_;
  ReferenceIndex index_;
};

}  // namespace matching
