// StructureDeriver: from the structure of one message type (RuleSource) to
// its rows: state table, rule entries, qualifier specifications,
// descriptions and multi-line details.
//
// States. State 0 is the start; every field of the source (16R and 16S
// included) is a position, and the state reached after accepting it is its
// position number (1, 2, ... in source order). The rows of a state are the
// fields that may come next (the follow positions of the structure, read as
// a regular expression over its fields), one row per tag option, in source
// order of their positions, and an "END" row last where the message may end.
// Optional and repetitive elements give rows that skip or lead back.
//
// Rows of one position share: the field's tag number (FSMTagNo), level
// (FSMRepLevel) and marker (FSMSeqMarker): a 16R row "start" and a 16S row
// "end" at the nesting depth d of their sequence (a top-level sequence has
// d = 1), with FSMContend the block code; the first field of a sequence
// without delimiters "seq_start" at its depth; a repetitive field marked
// grouped "mul_start" one level below its parent; all others no marker and
// the depth of the innermost sequence around them (0 outside any). A generic
// field gets FSMQualifier "MTnnn_TT_N" (TT: the two digits of the tag, N:
// the tag number); an open one none.
//
// Determinism: two rows of one state may not accept the same field, i.e. share
// the tag (for 16R and 16S: tag and block code). A pair of fields settled in
// the source by wins-over keeps the winner's row only; any other clash is
// refused with DeriveError naming the message type, the state and the
// fields. Shapes the parser cannot follow are refused as well (a sequence
// without delimiters deeper than level 2 or not starting with a mandatory
// single field, a delimited sequence mixed with undelimited ones, levels of
// 20 or more).
//
// Ids (FSMId, QLFId, DSCId, MLNId) are left 0; the release writer numbers
// the rows of each file. Pure function of its inputs.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "rules/RuleTables.h"
#include "rules/compiler/RuleSource.h"

namespace rulec {

class DeriveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DerivedMessage {
  std::string type;
  std::vector<StateTableRow> stateRows;  // FSMState ascending, then row order
  std::vector<RuleEntryRow> ruleEntries;
  std::vector<QualifSpecRow> qualifSpecs;
  std::vector<DescriptionRow> descriptions;
  std::vector<MLDetailRow> mlDetails;
  std::vector<std::string> notes;  // things worth telling the author, not errors
};

// What the deriver needs from the catalogue: a format notation and
// description per tag (for rule entries), and qualifier code names.
struct CatalogueView {
  std::map<std::string, const FormatDecl*> formats;
  std::map<std::string, std::string> qualifierNames;
};

DerivedMessage DeriveMessage(const MessageDecl& message, const CatalogueView& catalogue);

}  // namespace rulec
