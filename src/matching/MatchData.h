// MatchData: what a match run loads and keeps until the next run: the two
// sets with their attribute match keys, the match rules, the side option,
// the line text format and the counters of the row set's messages.
//
// The sets own their messages; views, line references and keys handed out by
// the comparison stay valid while the data lives and is not changed.
#pragma once

#include <cstdint>
#include <vector>

#include "keys/MatchRules.h"
#include "matching/AttributeKeys.h"
#include "matching/LineText.h"
#include "matching/MatchTypes.h"
#include "model/SwiftImport.h"

namespace matching {

// A parsed set built from all imports of one selection, messages in
// selection order, with each message's attribute keys.
struct MatchSet {
  SwiftImport import;
  std::vector<PackedKeys> keys;

  std::size_t size() const { return import.messages.size(); }
  const SwiftParsedMessage& Message(std::uint32_t index) const { return import.messages[index]; }
};

// Computes the attribute keys of every message of the set.
void ComputeAttributeKeys(MatchSet& set);

class MatchData {
 public:
  MatchSelection masterSelection;
  MatchSelection compareSelection;
  MatchSide side = MatchSide::kMasterRows;
  MatchSet master;
  MatchSet compare;
  keys::MatchRules rules;
  LineTextFormat format;
  std::vector<MessageCounters> rowCounters;  // by row-set message

  const MatchSet& Rows() const { return side == MatchSide::kMasterRows ? master : compare; }
  const MatchSet& Reference() const { return side == MatchSide::kMasterRows ? compare : master; }
  const MatchSelection& RowSelection() const {
    return side == MatchSide::kMasterRows ? masterSelection : compareSelection;
  }
  const MatchSelection& ReferenceSelection() const {
    return side == MatchSide::kMasterRows ? compareSelection : masterSelection;
  }
};

}  // namespace matching
