// RuleFile: the compiled network validated rules (<release>NetworkRules.dat),
// written by the rule compiler and read by the plug-in.
//
// Plain Latin-1 text, one record a line, fields separated by TAB:
//   QVNVR <format version> <release>
//   L <MTnnn> <field number> <sequence chain, outermost first, joined by />
//   T <MTnnn> <flags, comma list; empty: any>
//   R <rule id> <error code> <each sequence or empty> <text>
//   I <condition>        (resolved form, RuleExpression)
//   Q <condition>
//   K <built-in check name>
// L records give the sequence of every field number that lies in one (the
// others are at the message's top level); R, I, Q, K belong to the last T.
//
// Failures: RuleFileError "line <n>: <why>".
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/corvatine/RuleExpression.h"

namespace nvr {

inline constexpr int kRuleFileVersion = 1;

class RuleFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CompiledRule {
  std::string id;
  std::string code;
  std::string each;  // sequence id, empty: once per message
  std::string text;
  std::unique_ptr<Expr> when;     // may be null
  std::unique_ptr<Expr> require;  // null when check is set
  std::string check;
};

struct RuleTable {
  std::string type;
  std::vector<std::string> flags;  // "-" no flag; empty: any flag
  std::vector<CompiledRule> rules;
};

struct TypeLayout {
  std::map<int, std::vector<std::string>> chains;  // field number -> sequences, outermost first
};

struct RuleFile {
  std::string release;
  std::map<std::string, TypeLayout> layouts;
  std::vector<RuleTable> tables;
};

// The checks a rule may name with `check` (RuleEngine runs them), for what
// the language cannot say.
bool IsBuiltInCheck(std::string_view name);

std::string WriteRuleFile(const RuleFile& file);
RuleFile ReadRuleFile(std::string_view text);

}  // namespace nvr
