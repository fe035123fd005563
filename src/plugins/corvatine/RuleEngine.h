// RuleEngine: applies the compiled network validated rules to a flattened
// message (CorvatineApi.h).
//
// Built once from a RuleFile and read-only afterwards: Validate keeps its
// state on the stack, so threads may share one engine.
//
// Semantics (see the rule base README): a rule with `each S` runs once per
// occurrence of S, finding the fields of S there and all others in the whole
// message; a table applies when the message's type matches and its flag is in
// the table's flag list ("-": no flag; an empty list: any).
#pragma once

#include <map>
#include <string>
#include <string_view>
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

 private:
  RuleFile file_;
  std::map<std::string, std::vector<const RuleTable*>, std::less<>> tablesByType_;
};

}  // namespace nvr
