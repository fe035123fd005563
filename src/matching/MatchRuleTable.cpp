/*
 * Loads the match rules either from the configured rule file or from the tMatchRules table.
 */
#include "matching/MatchRuleTable.h"

#include "base/SettingsKeys.h"
#include "keys/MatchRules.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace matching {

std::size_t LoadMatchRulesFromTable(sql::DBInterface& db, keys::MatchRules& rules) {
  rules.Clear();
  sql::DBSpLink link(db.Connection());
  // Ordering by MRLId fixes the order in which the rules are added.
  link.Call("SELECT MRLId, MRLMsgType, MRLMatchKeyStart, MRLMatchKeyRegex FROM tMatchRules ORDER BY MRLId");
  while (link.Next()) {
    rules.AddRule(static_cast<int>(link.Int("MRLId")), link.Text("MRLMsgType"), link.Text("MRLMatchKeyStart"),
                  link.Text("MRLMatchKeyRegex"));
  }
  return rules.size();
}

std::size_t LoadMatchRules(sql::DBInterface& db, keys::MatchRules& rules) {
  const std::string path = settings::MatchRuleFile();
  // An empty MatchRuleFile setting means the table is read instead of a file.
  if (path.empty()) return LoadMatchRulesFromTable(db, rules);
  return rules.LoadFile(path);
}

}  // namespace matching
