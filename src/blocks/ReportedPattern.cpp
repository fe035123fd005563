#include "blocks/ReportedPattern.h"

#include "base/MessageBox.h"

namespace blocks {

bool SearchPattern(std::string_view pattern, std::string_view text, RegexGroup* group1) {
  try {
    const CompiledPattern& compiled = regex::Compile(pattern);
    return group1 != nullptr ? regex::Search(compiled, text, group1) : regex::Search(compiled, text);
  } catch (const RegexError& e) {
    ShowMessage(regex::EvaluationErrorText(pattern, e.what()), msgbox::kIconWarning);
    throw;
  }
}

std::string ExtractPattern(std::string_view pattern, std::string_view text) {
  RegexGroup group;
  if (!SearchPattern(pattern, text, &group) || !group.matched) return std::string();
  return std::string(group.text);
}

}  // namespace blocks
