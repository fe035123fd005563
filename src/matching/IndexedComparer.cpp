#include "matching/IndexedComparer.h"

#include "model/SwiftParsedMessage.h"

namespace matching {

IndexedComparer::IndexedComparer(const MatchData& data) : data_(data), index_(data.Reference()) {}

std::span<const std::uint32_t> IndexedComparer::Candidates(std::uint32_t rowMessage) const {
  return index_.Candidates(data_.Rows().Message(rowMessage).matchKey);
}

bool IndexedComparer::HasPartner(std::uint32_t rowMessage) const { return !Candidates(rowMessage).empty(); }

const SwiftParsedMessage* IndexedComparer::FindReferenceMessage(std::uint32_t rowMessage) const {
  const auto candidates = Candidates(rowMessage);
  if (candidates.empty()) return nullptr;
  return &data_.Reference().Message(candidates.back());
}

std::vector<LineRef> IndexedComparer::FindCounterparts(std::uint32_t rowMessage, std::string_view key) const {
  std::vector<LineRef> lines;
  std::string_view cut;
  if (!CutKey(key, &cut)) return lines;
  const std::uint64_t hash = ReferenceIndex::Hash(cut);
  for (const std::uint32_t candidate : Candidates(rowMessage)) index_.AppendLinesWithCutKey(candidate, cut, hash, lines);
  return lines;
}

bool IndexedComparer::RuleMatchedLine(std::span<const std::uint32_t> candidates, std::string_view key,
                                      LineRef* line) const {
  const MatchSet& reference = data_.Reference();
  const auto& rules = data_.rules.Rules();
  for (const std::uint32_t candidate : candidates) {
    const std::string& type = reference.Message(candidate).messageType;
    // RuleMatches can only say yes through a rule whose key start begins key A.
    bool possible = false;
    const auto [first, last] = rules.equal_range(type);
    for (auto it = first; it != last && !possible; ++it) {
      possible = key.substr(0, it->second.keyStart.size()) == it->second.keyStart;
    }
    if (!possible) continue;
    const PackedKeys& keys = reference.keys[candidate];
    for (const ReferenceIndex::Attribute& a : index_.Attributes(candidate)) {
      if (data_.rules.RuleMatches(type, key, keys.Key(a.attribute))) {
        *line = LineRef{candidate, a.line};
        return true;
      }
    }
  }
  return false;
}

LineComparison IndexedComparer::CompareLine(std::uint32_t rowMessage, const FieldLine& line) const {
  const MatchSet& rows = data_.Rows();
  const PackedKeys& keys = rows.keys[rowMessage];
  const auto candidates = Candidates(rowMessage);
  LineComparison result;
  for (const LineAttribute attribute : line.attributes()) {
    const std::string_view key = keys.Key(attribute);
    bool exact = false;
    for (const std::uint32_t candidate : candidates) {
      if (index_.HasKeyIgnoringCase(candidate, key)) {
        exact = true;
        break;
      }
    }
    if (exact) continue;
    LineRef ruleLine;
    const bool byRule = RuleMatchedLine(candidates, key, &ruleLine);
    const std::vector<LineRef> counterparts = FindCounterparts(rowMessage, key);
    if (counterparts.size() == 1) {
      result.state = byRule ? kMatchedByRule : kDifferent;
      result.otherText = CounterpartText(data_, counterparts);
    } else if (byRule) {
      result.state = kMatchedByRule;
      result.otherText = CounterpartText(data_, {ruleLine});
    } else {
      result.state = kDifferent;
      result.otherText = CounterpartText(data_, counterparts);
    }
    (byRule ? result.warnings : result.differences) = 1;
    return result;
  }
  result.otherText = LineText(line, keys, data_.format);
  return result;
}

}  // namespace matching
