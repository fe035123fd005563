// RuleEngine: applies the compiled network validated rules to a flattened
// message (CorvatineApi.h).
//
// Built once from a RuleFile and read-only afterwards: Validate keeps its
// state on the stack and in buffers of its own thread, so threads may share
// one engine.
//
// Speed: the rules are grouped by type at load, with the layout resolved to
// small numbers (sequence ids, and per `each` sequence the field numbers
// that lie in it); per message the fields are indexed by number once, so a
// field reference looks at its own fields only.
//
// Semantics (see the rule base README): a rule with `each S` runs once per
// occurrence of S, finding the fields of S there and all others in the whole
// message; a table applies when the message's type matches and its flag is in
// the table's flag list ("-": no flag; an empty list: any).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/corvatine/CorvatineApi.h"
#include "plugins/corvatine/RuleFile.h"

namespace nvr {

class RuleEngine {
 public:
  explicit RuleEngine(RuleFile file);

  bool Covers(std::string_view type) const;
  // Reports each failed rule; returns their number.
  int Validate(const CvMessage& message, CvReport report, void* context) const;

  // A rule with its `each` sequence as a sequence id of its type (-1: none,
  // or a sequence no field lies in, so the message is its only occurrence).
  struct RulePlan {
    const CompiledRule* rule = nullptr;
    int each = -1;
  };
  struct TablePlan {
    const RuleTable* table = nullptr;
    std::vector<RulePlan> rules;
  };
  // A type's tables and what they need of its layout, in numbers.
  struct TypePlan {
    std::vector<TablePlan> tables;
    // (field number, id of its innermost sequence), sorted by number.
    std::vector<std::pair<int, int>> innermost;
    // sequence id -> the field numbers lying in that sequence, sorted.
    std::vector<std::vector<int>> inside;
  };

 private:
  RuleFile file_;
  std::map<std::string, TypePlan, std::less<>> types_;
};

}  // namespace nvr
