#include "parser/RuleSetCache.h"

#include <algorithm>

#include "base/SException.h"
#include "parser/TextBlockParser.h"

RuleSetCache::RuleSetCache(const ParserSettings& settings) {
  if (settings.pathToRuleFiles.empty()) THROW_SEXCEPTION("Error in Application Setup: 'PathToRuleFiles' is empty.");
  loader_.SetRuleFolder(settings.pathToRuleFiles);
  loader_.SetStandardsRelease(settings.standardsRelease);
  // The names a parse shows (descriptions in exports and views) are the
  // built-in ones whatever the rule source, so that both sources give the
  // same outputs; the database's tMessageTypes, like MessageTypes.dat, lists
  // the types for the Format View.
  ruleBase_.FillBuiltInMessageTypeNames();
  if (settings.formatDataBase == 1 || settings.formatDataBase == 2) {
    database_ = &DBFormat::GetInstance();
    database_->LoadCurrencies(ruleBase_.currencies);  // whatever CheckCurrencyCodes says
  } else if (settings.checkCurrencyCodes) {
    loader_.LoadCurrencies(ruleBase_.currencies);
  }
  loader_.LoadExtraFormatDefinitions(ruleBase_.extraFormatSpecs);
  loader_.LoadExtraFieldDefinitions(ruleBase_.extraFieldDetails);
  if (Find("MT101", std::string()) == nullptr) THROW_SEXCEPTION("Error: Initializing SwiftParser failed.");
}

namespace {
// "MT" and three digits: the only names a rule file can be found for.
bool IsTypeName(const std::string& type) {
  return type.size() == 5 && type.compare(0, 2, "MT") == 0 &&
         std::all_of(type.begin() + 2, type.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

const CachedRuleSet* RuleSetCache::Find(const std::string& type, const std::string& cancelledType) {
  if (!IsTypeName(type) || (!cancelledType.empty() && !IsTypeName(cancelledType))) return nullptr;
  const std::string key = cancelledType.empty() ? type : type + "+" + cancelledType;
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  RuleSet ruleSet = ruleBase_.NewRuleSet();
  const int rows = database_ != nullptr ? database_->LoadRuleSet(type, cancelledType, ruleSet)
                                        : loader_.LoadRuleSet(type, cancelledType, ruleSet);
  if (rows <= 0) return nullptr;
  CachedRuleSet entry;
  entry.rules = &ruleBase_.AddRuleSet(key, std::move(ruleSet));
  entry.type = type;
  entry.genericTags = GenericFieldTags(*entry.rules);
  return &cache_.emplace(key, std::move(entry)).first->second;
}
