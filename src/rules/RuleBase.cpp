#include "rules/RuleBase.h"

#include "rules/MessageTypeNames.h"

const RuleSet* RuleBase::FindRuleSet(std::string_view type) const {
  auto it = ruleSets.find(type);
  return it == ruleSets.end() ? nullptr : &it->second;
}

RuleSet* RuleBase::FindRuleSet(std::string_view type) {
  auto it = ruleSets.find(type);
  return it == ruleSets.end() ? nullptr : &it->second;
}

RuleSet RuleBase::NewRuleSet() const {
  RuleSet ruleSet;
  ruleSet.extraFormatSpecs = extraFormatSpecs;
  ruleSet.extraFieldDetails = extraFieldDetails;
  return ruleSet;
}

RuleSet& RuleBase::AddRuleSet(std::string_view type, RuleSet ruleSet) {
  auto it = ruleSets.find(type);
  if (it != ruleSets.end()) {
    it->second = std::move(ruleSet);
    return it->second;
  }
  return ruleSets.emplace(std::string(type), std::move(ruleSet)).first->second;
}

void RuleBase::FillBuiltInMessageTypeNames() {
  MessageTypeNames.clear();
  for (const MessageTypeName* entry = BuiltInMessageTypeNames; entry->type[0] != '\0'; ++entry) {
    MessageTypeNames.AddLast(entry->type, entry->name);
  }
}
