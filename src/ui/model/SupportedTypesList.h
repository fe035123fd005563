// The list of supported message types: one line per type of the rule base's
// message type table ("MT103 - Single Customer Credit Transfer") and the text
// "Write List to Log" puts into the Log View.
//
// The table comes from the rule files (MessageTypes.dat) through a loader of
// the list's own, or with a format database as rule source from its tables
// (the types of tStateTable, named by tMessageTypes). Single-threaded use
// (the window's thread).
#pragma once

#include <string>
#include <vector>

#include "rules/RuleContainers.h"

namespace supportedtypes {

// One line per type in the table's order; a type without a description gets
// "Message Description missing.".
std::vector<std::string> Lines(const MessageTypeNameMap& names);

// The header, its underline and every line, each ended by "\n".
std::string LogText(const std::vector<std::string>& lines);

// Reads the table from the rule files of APPLICATION/PathToRuleFiles and
// PARSER/StandardsRelease. An empty PathToRuleFiles shows "Error in
// Application Setup: 'PathToRuleFiles' is empty." as a warning and gives no
// lines; a rule file that cannot be read raises the loader's SException.
std::vector<std::string> LoadFromRuleFiles();

// The types with a state table in the format database of the settings
// (DBFormat), in type order, with their tMessageTypes names; raises the
// database's connection errors.
std::vector<std::string> LoadFromFormatDatabase();

}  // namespace supportedtypes
