// NetworkRuleCompiler: the network validated rule tables (<source>/nvr/*.rules,
// language in rulebase/README.md) checked against the release's message
// structures and formats, and written as the plug-in's rule file
// (<release>NetworkRules.dat, plain text, nvr::RuleFile).
//
// Every field reference is resolved to the structure's field numbers and
// concrete tags; a tag, option, qualifier, sequence or subfield label the
// type does not have, an unknown built-in check, a type without structure or
// a syntax error throws RuleSourceError "<file>:<line>: <why>".
#pragma once

#include <string>

#include "plugins/corvatine/RuleFile.h"
#include "rules/compiler/RuleSource.h"

namespace rulec {

// The tables of every *.rules file of the folder (name order); an absent
// folder gives a file without tables.
nvr::RuleFile CompileNetworkRules(const std::string& folder, const ReleaseSource& source);
// Adds the statements of one file's text to the rule file.
void CompileNetworkRuleText(const std::string& text, const std::string& fileName, const ReleaseSource& source,
                            nvr::RuleFile& into);
// Writes the file; std::runtime_error when it cannot.
std::string WriteNetworkRules(const nvr::RuleFile& rules, const std::string& folder);

}  // namespace rulec
