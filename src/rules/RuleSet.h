// RuleSet: the rule tables of one message type ("MT" + three digits).
//
// Filled by a loader (rule files or a format database) and read by the parser
// and the views; rows are not changed after loading. The containers are public
// and hold, in this order:
//
//   descriptionsByLevel  DSCMsgType,DSCContend,DSCSeqLevel -> row; last row wins
//   descriptionsByTag    DSCMsgType_DSCContend_DSCTagNo -> row; last row wins
//   stateTable           FSMState -> rows in load order
//   formatSpecs          format key -> row; first row wins
//   qualifSpecs          QLFKey -> rows in load order
//   fieldDetails         FLDRef -> rows in load order
//   mlDetails            MLNTag -> rows in load order
//   extraFormatSpecs     copy of the user's format definitions (FMTTag)
//   extraFieldDetails    copy of the user's field definitions (FLDRef)
//   ruleEntries          rule entries in load order
//   codeLists            code words per tag and qualifier (CodeListTable.h)
//
// Cancellation types (MT192, MT292, ... MT992) name the cancelled type in
// field 11S; their rule set also holds the cancelled type's state-table rows
// with FSMState and FSMNextState raised by kCancelledStateOffset, and the
// cancelled type's descriptions stored under the cancellation type.
#pragma once

#include <string>
#include <string_view>

#include "rules/CodeListTable.h"
#include "rules/RuleContainers.h"

constexpr int kCancelledStateOffset = 4;

// True for MT192, MT292, ..., MT992.
bool IsCancellationType(std::string_view type);

// The cancelled type named by a text block: "MT" + the three characters after
// ":11S:"; "" when the block has no ":11S:" followed by three characters.
std::string CancelledTypeOf(std::string_view textBlock);

class RuleSet {
 public:
  DescriptionMap descriptionsByLevel;
  DescriptionMap descriptionsByTag;
  StateTable stateTable;
  FormatSpecMap formatSpecs;
  QualifSpecMap qualifSpecs;
  FieldDetailMap fieldDetails;
  MLDetailMap mlDetails;
  FormatSpecMap extraFormatSpecs;
  FieldDetailMap extraFieldDetails;
  RuleEntryList ruleEntries;
  CodeListTable codeLists;

  // Stores the row under both description keys (its DSCMsgType as given),
  // replacing what is stored there.
  static void AddDescription(DescriptionMap& byLevel, DescriptionMap& byTag, const DescriptionRow& row);
  void AddDescription(const DescriptionRow& row) { AddDescription(descriptionsByLevel, descriptionsByTag, row); }

  static std::string LevelKey(std::string_view type, std::string_view contend, std::string_view seqLevel);
  static std::string TagKey(std::string_view type, std::string_view contend, std::string_view tagNo);

  // Format keys: FMTTag (rule files, Swift database) or, for the Secom
  // database, FMTTag_FMTMsgType_FMTTagNo; for a state-table row
  // FSMTagValue or FSMTagValue_FSMMsgType_FSMTagNo.
  static std::string FormatKey(const FormatSpecRow& row, bool secom);
  static std::string FormatKey(const StateTableRow& row, bool secom);
};
