// Code-word checks: the subfields of a field that take only code words are
// looked up in the rule set's code lists (CodeListTable), and a 35B that
// names an ISIN must carry a well-formed one.
//
// Called by the state machine once a field has passed its format and line
// checks, with the field's lines (the first without its tag) and the
// qualifier of a generic field ("" otherwise). A value whose code cannot be
// found where its list says it stands (too short, another shape) is left to
// the format checks and passes here. A generic value with a data source
// scheme (":QUAL/SCHEME/CODE") is not checked: its codes are the scheme's.
// The ISIN check digit is not checked (the network does not check it either),
// nor the identification code after the letter of a 61 transaction type.
//
// Failure: returns false with *errorText, e.g.
//   "Error (Tag 23B): Code 'ABCD' is not allowed.\r\n Allowed codes: CRED, CRTS, SPAY, SPRI, SSTD"
// and *failedLine, the line of the field (from 1) that holds the code.
// No allocation unless a check fails; no state; any thread.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/CodeListTable.h"

bool CheckCodeWords(const CodeListTable& lists, std::string_view tag, std::string_view qualifier,
                    std::span<const std::string_view> lines, std::string* errorText, std::size_t* failedLine);
// As above, with the tag's lists already found (lists.ListsOf(tag), may be
// null), for a caller that looks them up once per tag.
bool CheckCodeWords(const std::vector<CodeList>* found, std::string_view tag, std::string_view qualifier,
                    std::span<const std::string_view> lines, std::string* errorText, std::size_t* failedLine);
