// The match rules of the table tMatchRules: every row in MRLId order, added
// to the rules in that order (a rule whose expression cannot be used shows
// its warning and counts as rejected). Database failures raise SException.
#pragma once

#include <cstddef>

namespace keys {
class MatchRules;
}
namespace sql {
class DBInterface;
}

namespace matching {

// Empties the rules first; returns the number of rules loaded.
std::size_t LoadMatchRulesFromTable(sql::DBInterface& db, keys::MatchRules& rules);

// From the MatchRuleFile (APPLICATION) when that setting is not empty, else
// from the table.
std::size_t LoadMatchRules(sql::DBInterface& db, keys::MatchRules& rules);

}  // namespace matching
