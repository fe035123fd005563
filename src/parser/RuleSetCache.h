// RuleSetCache: the rule base of one parse driver, shared by all its worker
// threads: the rule set of each message type ("MT" + three digits, or
// "MT192+MT103" for a cancellation type), loaded on first use and kept, with
// the message type names, the currencies and the user's extra definitions.
//
// Creation reads the rule folder of the settings, loads the message type
// names, the currencies (when CheckCurrencyCodes is on), the extra
// definitions and MT101. With FormatDataBase 1 or 2 the rule sets and the
// currencies (always) come from the format database (DBFormat); the message
// type names are the built-in ones with either source, the extra definitions
// come from their files. Failures raise SException:
//   "Error in Application Setup: 'PathToRuleFiles' is empty."
//   "Error: Initializing SwiftParser failed."   (MT101 not available)
// and the rule loader's own texts when a rule file cannot be read.
//
// Threads: Find may be called from any thread (a mutex guards the loading);
// a rule set is never changed once Find has returned it, so threads read it
// without locks.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "parser/ParserSettings.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleBase.h"

struct CachedRuleSet {
  const RuleSet* rules = nullptr;
  std::string type;  // the message's own type ("MT192" for "MT192+MT103")
  std::vector<std::string> genericTags;
};

class RuleSetCache {
 public:
  explicit RuleSetCache(const ParserSettings& settings);
  RuleSetCache(const RuleSetCache&) = delete;
  RuleSetCache& operator=(const RuleSetCache&) = delete;

  // nullptr when the rule base does not support the type (or a name is not
  // "MT" and three digits). Raises the loader's
  // SException when a rule file cannot be read (nothing is cached then).
  const CachedRuleSet* Find(const std::string& type, const std::string& cancelledType);

  // Loaded at creation and not changed afterwards.
  const RuleBase& Rules() const { return ruleBase_; }

 private:
  std::mutex mutex_;
  FileFormatLoader loader_;
  DBFormat* database_ = nullptr;  // the process-wide format database, when it is the rule source
  RuleBase ruleBase_;
  std::map<std::string, CachedRuleSet, std::less<>> cache_;
};
