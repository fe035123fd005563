#include "parser/RuleChecks.h"

#include "base/MessageBox.h"
#include "base/Regex.h"

namespace {

constexpr std::string_view kT26Explanation =
    "The data content of this field may not contain a / as its first character,\n"
    "nor as its last character;\n"
    "nor may it contain // (two consecutive slashes) anywhere within its contents.";

bool BreaksT26(std::string_view value) {
  return value.starts_with('/') || value.ends_with('/') || value.find("//") != std::string_view::npos;
}

[[noreturn]] void ReportRuleRegexError(std::string_view pattern, const RegexError& error) {
  std::string text = "Exception in evaluation of regular expression in rule check: ";
  text += pattern;
  text += ".\n";
  text += error.what();
  ShowMessage(text, msgbox::kIconWarning);
  throw;
}

// `rulePattern` is fetched only when the first line is checked with it.
template <class PatternOf>
bool RunChecks(std::string_view ruleCodes, std::string_view patternText, PatternOf rulePattern,
               std::span<const std::string_view> lines, std::string* errorText) {
  // The list is read as if it ended in ";": every non-empty piece is a code.
  std::size_t start = 0;
  while (start < ruleCodes.size()) {
    std::size_t end = ruleCodes.find(';', start);
    if (end == std::string_view::npos) end = ruleCodes.size();
    const std::string_view code = ruleCodes.substr(start, end - start);
    start = end + 1;
    if (code != "T26") continue;

    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string_view value = lines[i];
      if (i == 0 && !patternText.empty()) {
        RegexGroup group;
        try {
          regex::Search(rulePattern(), value, &group);
        } catch (const RegexError& error) {
          ReportRuleRegexError(patternText, error);
        }
        value = group.matched ? group.text : std::string_view();
      }
      if (BreaksT26(value)) {
        errorText->assign("Error Code T26 for line '");
        errorText->append(value);
        errorText->append("'\n");
        errorText->append(kT26Explanation);
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool RunRuleChecks(std::string_view ruleCodes, std::string_view rulePattern, std::span<const std::string_view> lines,
                   std::string* errorText) {
  return RunChecks(
      ruleCodes, rulePattern, [rulePattern]() -> const CompiledPattern& { return regex::Compile(rulePattern); },
      lines, errorText);
}

bool RunRuleChecks(const StateTableRow& row, std::span<const std::string_view> lines, std::string* errorText) {
  return RunChecks(
      row.FMTRuleChecks, row.FMTRuleApplied, [&row]() -> const CompiledPattern& { return row.RuleAppliedPattern(); },
      lines, errorText);
}

int CheckFieldContent(SwiftParsedMessage& message, std::span<const std::string_view> lines, int fieldLine,
                      std::string_view tag) {
  const char* rule = nullptr;
  if (lines.size() == 1) {
    const std::string_view value = lines.front();
    if (!value.empty() && value.find_first_not_of(' ') == std::string_view::npos) {
      rule = "): Field content must not be entierly composed of blank characters.";
    }
  } else {
    for (std::size_t i = 1; i < lines.size() && rule == nullptr; ++i) {
      const std::string_view value = lines[i];
      if (!value.empty() && (value.front() == ':' || value.front() == '-')) {
        rule = "): Subsequent lines may not start with a colon ':' or hyphen'-' .";
      }
    }
  }
  if (rule == nullptr) return 0;
  message.loadError = 1;
  message.errorText.assign("Error (Tag ");
  message.errorText.append(tag);
  message.errorText.append(rule);
  message.errorLine = fieldLine;
  return -1;
}
