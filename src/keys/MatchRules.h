// MatchRules: per message type, a key prefix and an expression that let two
// attribute match keys count as matching although they differ (the captured
// group 1 of the rest of both keys is equal and not empty).
//
// Loading: from the file named by MatchRuleFile (APPLICATION). Its first line
// is a header and is skipped; every other line is
//   id§message type§key start§expression
// (fields missing stay empty, trailing blanks of the expression are dropped,
// blank lines are skipped). A file that cannot be opened raises SException
// "Can't open match rule file <path>". A rule whose expression does not
// compile or has no capture group shows "Exception in evaluation of regular
// expression %s from table 'tMatchRules'.\n%s" and is left out; the others
// load. With an empty setting the rules come from the database table, which
// its caller adds with AddRule.
//
// RuleMatches shows the same warning and raises RegexError when a search
// cannot be evaluated.
//
// Threads: load on one thread; RuleMatches is const.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/Regex.h"

namespace keys {

struct MatchRule {
  int id = 0;
  std::string messageType;
  std::string keyStart;
  std::string expression;
  const CompiledPattern* pattern = nullptr;
};

class MatchRules {
 public:
  // Empties the rules and loads the MatchRuleFile (nothing when the setting
  // is empty). Returns the number of rules.
  std::size_t LoadMatchRules();
  std::size_t LoadFile(const std::string& path);
  // false (with the warning) when the expression cannot be used.
  bool AddRule(int id, std::string messageType, std::string keyStart, std::string expression);
  void Clear() {
    rules_.clear();
    rejected_ = 0;
  }

  bool RuleMatches(const std::string& messageType, std::string_view keyA, std::string_view keyB) const;

  std::size_t size() const { return rules_.size(); }
  // Rules left out (with their warning) since the last load or Clear: a run
  // that needs every rule stops on them.
  std::size_t rejected() const { return rejected_; }
  // In load order within a type.
  const std::multimap<std::string, MatchRule>& Rules() const { return rules_; }

 private:
  std::multimap<std::string, MatchRule> rules_;
  std::size_t rejected_ = 0;
};

}  // namespace keys
