#include "keys/MatchRules.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "keys/KeyParts.h"

namespace keys {

namespace {

std::string RuleErrorText(std::string_view expression, std::string_view reason) {
  return "Exception in evaluation of regular expression " + std::string(expression) +
         " from table 'tMatchRules'.\n" + std::string(reason);
}

}  // namespace

std::size_t MatchRules::LoadMatchRules() {
  Clear();
  const std::string path = settings::MatchRuleFile();
  if (path.empty()) return 0;
  return LoadFile(path);
}

std::size_t MatchRules::LoadFile(const std::string& path) {
  Clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) THROW_SEXCEPTION("Can't open match rule file " + path);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    const std::vector<std::string_view> fields = SplitFields(line, kFieldSeparator);
    if (fields.empty()) {
      if (line.find_first_not_of(" \t\r") != std::string::npos) {
        ShowWarning(RuleErrorText("", "no capture group"));
        ++rejected_;
      }
      continue;
    }
    auto field = [&](std::size_t n) { return n < fields.size() ? std::string(fields[n]) : std::string(); };
    std::string expression = field(3);
    const std::size_t end = expression.find_last_not_of(" \r\n");
    expression.resize(end == std::string::npos ? 0 : end + 1);
    AddRule(std::atoi(field(0).c_str()), field(1), field(2), std::move(expression));
  }
  return rules_.size();
}

bool MatchRules::AddRule(int id, std::string messageType, std::string keyStart, std::string expression) {
  MatchRule rule;
  rule.id = id;
  rule.keyStart = std::move(keyStart);
  rule.expression = std::move(expression);
  try {
    rule.pattern = &regex::Compile(rule.expression);
    if (rule.pattern->capture_count() < 1) throw RegexError("no capture group");
  } catch (const RegexError& e) {
    ShowWarning(RuleErrorText(rule.expression, e.what()));
    ++rejected_;
    return false;
  }
  rule.messageType = messageType;
  rules_.emplace(std::move(messageType), std::move(rule));
  return true;
}

bool MatchRules::RuleMatches(const std::string& messageType, std::string_view keyA,
                             std::string_view keyB) const {
  const auto [first, last] = rules_.equal_range(messageType);
  for (auto it = first; it != last; ++it) {
    const MatchRule& rule = it->second;
    const std::size_t length = rule.keyStart.size();
    if (length >= keyB.size()) continue;
    if (keyA.substr(0, length) != rule.keyStart || keyB.substr(0, length) != rule.keyStart) continue;
    std::string_view a;
    std::string_view b;
    try {
      a = Capture(*rule.pattern, keyA.substr(std::min(length, keyA.size())));
      b = Capture(*rule.pattern, keyB.substr(length));
    } catch (const RegexError& e) {
      ShowWarning(RuleErrorText(rule.expression, e.what()));
      throw;
    }
    if (a.empty() || b.empty()) continue;
    if (a == b) return true;
  }
  return false;
}

}  // namespace keys
