// The rule file version and its detail: the first two header fields of the
// state-table file read last. Every read of a state-table file whose header
// has fields stores them (blanks, CRs and LFs removed at both ends); the About
// box shows them. Process-wide application state; single-threaded use.
#pragma once

#include <string>

struct RuleFileVersionInfo {
  std::string ruleFileVersion;
  std::string ruleFileVersionDetail;
};

RuleFileVersionInfo& CurrentRuleFileVersion();
