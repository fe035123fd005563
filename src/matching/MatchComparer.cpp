/*
 * Helpers over any MatchComparer: the row filter of the two show options and the joined text of a
 * line's counterparts.
 */
#include "matching/MatchComparer.h"

#include "model/SwiftParsedMessage.h"

namespace matching {

bool IsShown(const MatchComparer& comparer, std::uint32_t rowMessage, bool showMatched, bool showUnmatched) {
  if (showMatched && showUnmatched) return true;
  if (!showMatched && !showUnmatched) return false;
  // Reached only with exactly one option set: with showMatched alone, a message is shown when it
  // has a partner.
  return comparer.HasPartner(rowMessage) == showMatched;
}

std::string CounterpartText(const MatchData& data, const std::vector<LineRef>& lines) {
  if (lines.empty()) return std::string(matchtext::kNotMatched);
  const MatchSet& reference = data.Reference();
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // At the fourth line the marker ends the text, so five lines give "a // b // c ...".
    if (i == kCounterpartLimit) {
      text += matchtext::kMoreCounterparts;
      break;
    }
    if (i > 0) text += matchtext::kCounterpartSeparator;
    const SwiftParsedMessage& message = reference.Message(lines[i].message);
    AppendLineText(FieldLine(&message, lines[i].line, 0, 0), reference.keys[lines[i].message], data.format, text);
  }
  return text;
}

}  // namespace matching
