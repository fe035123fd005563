// CodeListStatement: the "codelist" statement of the rule source and the
// CodeLists.dat rows compiled from it.
//
//   codelist <tag> [qualifier=<code>] [types=MTnnn,..] at=<place> <code> <code> ...
//
// <place> names where the code stands in the field (CodeListTable.h:
// line, first, slashed, sign13c, scheme, mark, mark61, type61, linenumber);
// "scheme" needs a qualifier. Without types= the list holds for every
// message type that has the tag; a list of a type replaces it there.
//
// Failures: RuleSourceError "<file>:<line>: <why>": a bad word in the
// statement (parse), or, when compiling, a list given twice for one type, tag,
// qualifier and place, an unknown message type, a tag no message (of the types
// given) uses, or a qualifier that no field of that tag declares (fields
// marked open take any qualifier).
#pragma once

#include <string>
#include <vector>

#include "rules/CodeListTable.h"
#include "rules/compiler/RuleSource.h"

namespace rulec {

// One word of a statement after its keyword: name=value options have a key.
struct StatementWord {
  std::string key;
  std::string value;
  bool quoted = false;
};

CodeListDecl ParseCodeListStatement(const std::vector<StatementWord>& words, const SourcePlace& place);

// One row per list and message type (one row with an empty type for a list
// of every type), in source order.
std::vector<CodeListRow> CompileCodeLists(const ReleaseSource& source);

}  // namespace rulec
