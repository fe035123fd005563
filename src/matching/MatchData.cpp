/*
 * Rebuilds a set's attribute keys from scratch, one entry per message, in message order.
 */
#include "matching/MatchData.h"

namespace matching {

void ComputeAttributeKeys(MatchSet& set) {
  set.keys.clear();
  set.keys.reserve(set.size());
  for (const SwiftParsedMessage& message : set.import.messages) set.keys.push_back(PackedKeys::Of(message));
}

}  // namespace matching
