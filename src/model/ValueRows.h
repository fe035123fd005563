// Value rows: a parsed message flattened into one row per attribute value,
// shaped like the rows of the table tValue (used by the linked-messages
// lookup and the matching view).
//
// Sequence numbering: a counter starts at 1 per message; a top-level sequence
// takes the counter as its level-1 number and advances it by 1; a nested
// sequence of level q takes the counter plus 1 as its level-q number and
// advances it by 2. Fields copy the keys and numbers of their sequence; a
// top-level field takes the current counter and the key of the latest
// top-level sequence. Levels a row has no sequence for are "" and 0. A nested
// sequence level outside 1 to 5 is taken as the nearest of 1 and 5.
#pragma once

#include <array>
#include <string>
#include <vector>

class SwiftParsedMessage;

namespace generaltools {

constexpr int kValueRowLevels = 5;

struct ValueRow {
  std::string VALId;  // a new id
  std::string VALMSGId;
  std::string VALMsgType;
  // Index q-1 holds VALSeqKeyLevel<q> and VALSeqId<q>.
  std::array<std::string, kValueRowLevels> VALSeqKeyLevel;
  std::array<int, kValueRowLevels> VALSeqId{};
  std::string VALTag;
  std::string VALQualifier;
  int VALLineNumber = 0;  // 1-based position of the line within the field
  int VALAttrNumber = 0;
  std::string VALType;  // data type name
  std::string VALValue;
  std::string VALDescription;
  int VALFromMsgLine = 0;  // fieldLine of the field
  int VALMatchType = 0;
};

// Appends one row per attribute of the message, depth first in message order.
void AppendValueRows(const SwiftParsedMessage& message, std::vector<ValueRow>& rows);

}  // namespace generaltools
