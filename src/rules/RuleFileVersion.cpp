#include "rules/RuleFileVersion.h"

RuleFileVersionInfo& CurrentRuleFileVersion() {
  static RuleFileVersionInfo info;
  return info;
}
