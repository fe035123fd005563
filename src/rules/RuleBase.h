// RuleBase: the global rule tables and the rule sets of every message type
// loaded so far.
//
//   swiftCodes, qualifierCodes  code -> row (filled once at start-up; rule
//                               files: last row wins, database: first wins)
//   currencies                  CURCode -> row; first row wins
//   MessageTypeNames            type -> name; last row wins
//   extraFormatSpecs            the user's format definitions (FMTTag; first wins)
//   extraFieldDetails           the user's field definitions (FLDRef; all kept)
//   ruleSets                    "MT" + three digits -> RuleSet; a missing key
//                               means the type has not been loaded yet
//
// Plain data owned by its holder (the parser, start-up, a view); it loads
// nothing itself. Rule sets are node-stable: pointers to them stay valid until
// their entry is erased. Single-threaded use.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"

class RuleBase {
 public:
  CodeMap swiftCodes;
  CodeMap qualifierCodes;
  CurrencyMap currencies;
  MessageTypeNameMap MessageTypeNames;
  FormatSpecMap extraFormatSpecs;
  FieldDetailMap extraFieldDetails;
  std::map<std::string, RuleSet, std::less<>> ruleSets;

  // nullptr when the type has not been loaded.
  const RuleSet* FindRuleSet(std::string_view type) const;
  RuleSet* FindRuleSet(std::string_view type);

  // An empty rule set holding copies of the extra definitions present now;
  // load into it, then keep it with AddRuleSet.
  RuleSet NewRuleSet() const;
  // Stores the rule set under its type, replacing one stored there.
  RuleSet& AddRuleSet(std::string_view type, RuleSet ruleSet);

  // Clears MessageTypeNames and fills it from BuiltInMessageTypeNames.
  void FillBuiltInMessageTypeNames();
};
