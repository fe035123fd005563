// Qualifier checks of generic fields (fields whose value starts with ":" and a
// four-character qualifier, such as :98A::PREP//...).
//
// The state machine collects the qualifiers met under one qualifier key
// (FSMQualifier of the accepting rows, equal to a QLFKey) in a QualifierGroup
// and checks the group against the key's qualifier specification rows when
// the key changes and once more at the end of the text block.
//
// How the state machine uses this unit, per field:
//   for each candidate row (a row of the current state whose FSMTagValue is
//   the field's tag), before its format check:
//     UpdateQualifierGroup(group, row.FSMQualifier, field qualifier, tag, ...)
//   when the row is taken:            group.SetKey(row.FSMQualifier)
//   when a row's evaluation threw and the next candidate row is tried:
//                                     group.Reset(nextRow.FSMQualifier)
//   field descriptions:               QualifierDescription(ruleSet, row.FSMQualifier, qualifier)
//   after the last field:             if (!group.key.empty()) CheckQualifierGroup(...)
//
// Failures: a faulty message is an ordinary outcome, so the checks return a
// verdict rather than throw. On kFailed CheckQualifierGroup (and so
// UpdateQualifierGroup) has appended its text to message.errorText and added
// the text to logLines. Nothing else is changed on the message (no
// RecordError: the state machine reports the field when no other candidate
// row takes it).
//
// Limits: rows of one key are expected to be numbered 1..n by QLFLoadSeq; the
// checks order them by QLFLoadSeq (stable) and use their rank as position.
// No allocation per call once the group's and the checks' buffers have grown.
// Single-threaded use (scratch buffers are per thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parser/ParserSettings.h"
#include "model/SwiftParsedMessage.h"
#include "rules/RuleSet.h"

enum class QualifierVerdict { kPassed, kFailed };

// One distinct qualifier of a group.
struct QualifierEntry {
  std::string qualifier;  // e.g. PREP
  char option = '\0';     // third character of a three-character tag, '\0' when none
  int position = 0;       // counter value when the qualifier was (last) added, from 1
  std::uint64_t packed = 0;  // PackQualifier(qualifier), for quick comparison
};

// A qualifier of up to seven characters as one number (its bytes and its
// length), so that equal numbers mean equal texts; kUnpackedQualifier for
// longer texts, which are compared as texts.
constexpr std::uint64_t kUnpackedQualifier = ~std::uint64_t{0};
std::uint64_t PackQualifier(std::string_view qualifier);

class QualifierGroup {
 public:
  // FSMQualifier of the last accepted row; empty when none.
  std::string key;
  // One per distinct qualifier, in ascending qualifier text (byte order).
  std::vector<QualifierEntry> entries;
  // Qualifiers added since the group was last emptied.
  int counter = 0;

  // Removes the entries and sets the counter to 0; the key stays.
  void Clear() {
    entries.clear();
    counter = 0;
  }
  // Empties the group and sets its key (a row's evaluation failed and the
  // next candidate row with this FSMQualifier is tried).
  void Reset(std::string_view newKey) {
    Clear();
    key.assign(newKey);
  }
  // A row was taken for the field.
  void SetKey(std::string_view newKey) { key.assign(newKey); }

  // Increases the counter and stores (or replaces) the qualifier's entry with
  // the option letter of `tag` and the new counter as position.
  void Add(std::string_view qualifier, std::string_view tag);
  // The entry of the qualifier, nullptr when it has none.
  const QualifierEntry* Find(std::string_view qualifier) const;
};

// The option letter of a field tag: its third character when the tag has
// three characters ("98A" -> 'A'), else '\0'.
char OptionLetterOf(std::string_view tag);

// "98_" for a key "MT540_98_12": characters 7 and 8 of the key and "_"
// (shorter keys give what they have).
std::string QualifierTagText(std::string_view key);

// The group bookkeeping for one candidate row of a field:
//  1. key not empty and != rowQualifierKey: CheckQualifierGroup on the group
//     (may fail), then the entries are removed and the counter is 0;
//  2. key empty or the field has no qualifier (fieldQualifier empty): entries
//     removed, key emptied, counter 0;
//  3. field has a qualifier: when the group holds it already and its row of
//     rowQualifierKey is not repeatable (QLFRepeatable 0), fails with
//     "Tag %s: Qualifier %s is not repeatable but found again. "; else
//     Add(fieldQualifier, tag), and when the counter is then 1 the key is
//     emptied.
// On kFailed the group still holds the entries of the failed group.
[[nodiscard]] QualifierVerdict UpdateQualifierGroup(QualifierGroup& group, std::string_view rowQualifierKey,
                                                    std::string_view fieldQualifier, std::string_view tag,
                                                    SwiftParsedMessage& message, const RuleSet& ruleSet,
                                                    const ParserSettings& settings,
                                                    std::vector<std::string>& logLines);

// Checks the group against the qualifier specification rows of `key`
// (ruleSet.qualifSpecs), first failure ends: mandatory and either-or lists,
// unknown qualifiers, order (skipped when settings.ignoreOrderErrors or when
// the key has fewer than two rows). Texts ("%s" = QualifierTagText(key)):
//   "Tag %s: Mandatory qualifier %s is missing. "
//   "Tag %s: One of the mandatory qualifiers out of a OR-list is missing. "
//   "Tag %s: Unknown qualifier %s found. "
//   "Tag %s: Qualifier %s is in wrong order or not valid. "
//   "Tag %s: Qualifier %s is not in correct order. "
// On failure: message.errorText += text (for the first two also "\r\n>>
// Qualifier(s) checked: " + every qualifier and a blank + "\r\n"), the text is
// added to logLines, and kFailed is returned.
[[nodiscard]] QualifierVerdict CheckQualifierGroup(SwiftParsedMessage& message, std::string_view key,
                                                   const QualifierGroup& group, const RuleSet& ruleSet,
                                                   const ParserSettings& settings,
                                                   std::vector<std::string>& logLines);

// The first row of `key` whose QLFQualifier equals `qualifier`, or nullptr.
const QualifSpecRow* QualifierSpec(const RuleSet& ruleSet, std::string_view key, std::string_view qualifier);

// QualifierSpec, or nullptr when its QLFShortDesc is "Qualifier Description".
// The field item then takes QLFShortDesc, QLFLogDesc and QLFLoadSeq
// (qualifierSeq) from it; on nullptr the field description is used and
// qualifierSeq is 0.
const QualifSpecRow* QualifierDescription(const RuleSet& ruleSet, std::string_view key,
                                          std::string_view qualifier);
