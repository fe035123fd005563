// Field decomposition: turns the lines of an accepted field into attributes
// (LineAttribute) with the field detail rows of its tag or the multi-line
// detail rows of its field reference, and checks the values on the way
// (number length, decimal comma, currency codes, decimal places).
//
// Rules used:
//   - multi-line details: ruleSet.mlDetails under
//     messageType + "_" + tag + "_" + (qualifierKey after its last "_");
//     when that key has rows they are used and the field details are not;
//   - field details: ruleSet.extraFieldDetails under the tag when it has rows
//     there, else ruleSet.fieldDetails under the tag.
//
// Every attribute: value, description (FLDItemLabel / MLNDesc), data type
// (MapDetailType), number (FLDSeqNum / MLNDetailSeq), messageLine (the field
// line number passed in) and refKey
//   messageType/StandardsRelease/qualifierKey[9:]/tag/qualifierSeq/number
// An attribute is appended only when its value is not empty; a row that
// captures nothing is not value-checked either (it has no number or code).
//
// Failures:
//   - content or value check failed: returns -1 with message.loadError 1 and
//     message.errorText set (CheckFieldContent also sets errorLine); nothing
//     is recorded with RecordError and no log line is written: the state
//     machine reports the field. Attributes appended before the failing value
//     stay on the field.
//   - a pattern that cannot be compiled or evaluated: the warning
//     "Exception in evaluation of regular expression %s.\n%s" is shown
//     (ShowMessage; logs in batch runs) and the RegexError is rethrown for the
//     state machine to treat as an exception of the row.
//
// Limits: values are kept whole (no 9,999-character cap). The caller owns one
// DecompositionBuffer (per parser) and passes it to every call, so a call
// allocates only what the attributes themselves keep. Single-threaded use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parser/ParserSettings.h"
#include "model/SwiftParsedMessage.h"
#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"

// Scratch space reused by every DecomposeField call of one parser.
class DecompositionBuffer {
 public:
  std::string value;    // the captured value being worked on
  std::string currency; // the currency met last in the current line
  std::string key;      // multi-line detail key
  std::string refKey;   // reference key being built
  std::vector<unsigned char> consumed;  // per line (multi-line details)
  std::vector<unsigned char> received;  // per line (multi-line details)
};

// Data type code of an attribute for a detail row's FLDType / MLNFldType:
// 0->0 String, 1->1 Numeric, 2->2 Integer, 3->3 Date, 4->5 Time, 5->4
// DateTime, any other value->7.
int MapDetailType(int detailType);

// Decomposes `field` (its lines filled, with value and lineNumber, and its
// qualifierSeq set) into attributes. First runs CheckFieldContent on the
// field's lines; when that rejects the message nothing is decomposed.
//   messageType   "MT" + three digits of the message (first part of keys)
//   qualifierKey  FSMQualifier of the accepting row
//   fieldLine     field line number at which the field starts
//   row           the accepting state table row
//   tag           the field's tag, e.g. 32A
//   currencies    the currency table (RuleBase::currencies)
// Returns 0, or -1 when the message was rejected (see Failures above).
// Throws RegexError for a pattern that cannot be compiled or evaluated.
int DecomposeField(SwiftParsedMessage& message, std::string_view messageType, std::string_view qualifierKey,
                   const FieldItem& field, std::span<const std::string_view> values, int fieldLine,
                   const StateTableRow& row, std::string_view tag, const RuleSet& ruleSet,
                   const CurrencyMap& currencies, const ParserSettings& settings, DecompositionBuffer& buffer);

// The detail rows of a field: its multi-line details when the type has any for
// it (key messageType_tag_<qualifier key after its last "_">), else its field
// details (user definitions first). `key` is scratch space.
struct AttributeLabelEntry {
  const void* detail;
  int qualifierSeq;
  std::uint32_t label;
};
struct DetailRows {
  std::span<const MLDetailRow> multiLine;
  std::span<const FieldDetailRow> field;
  // Labels met with these rows, kept by the caller (whose state row fixes the
  // message type, release and tag): searched first, and filled.
  std::vector<AttributeLabelEntry>* labels = nullptr;
};
DetailRows FindDetailRows(const RuleSet& ruleSet, std::string_view messageType, std::string_view qualifierKey,
                          std::string_view tag, std::string& key);
// DecomposeField with the detail rows already found (the parser keeps them per
// state row).
int DecomposeField(SwiftParsedMessage& message, std::string_view messageType, std::string_view qualifierKey,
                   const FieldItem& field, std::span<const std::string_view> values, int fieldLine,
                   const StateTableRow& row, std::string_view tag, const DetailRows& details,
                   const CurrencyMap& currencies, const ParserSettings& settings, DecompositionBuffer& buffer);
