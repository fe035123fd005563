// The plug-in's network rule file (<release>NetworkRules.dat) and its
// condition reader on arbitrary bytes. The whole input is read as a rule
// file, and as one condition. Every outcome must be a result or the reader's
// own error; what was read, written again and read back, writes the same text
// (so the compiler's output and the plug-in's reading agree), and a condition
// printed and read back prints the same.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "plugins/corvatine/RuleExpression.h"
#include "plugins/corvatine/RuleFile.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckRuleFile(std::string_view text) {
  nvr::RuleFile file;
  try {
    file = nvr::ReadRuleFile(text);
  } catch (const nvr::RuleFileError& e) {
    Check(std::string_view(e.what()).starts_with("line ") || std::string_view(e.what()).starts_with("rule "));
    return;
  }
  const std::string written = nvr::WriteRuleFile(file);
  nvr::RuleFile again;
  try {
    again = nvr::ReadRuleFile(written);
  } catch (const nvr::RuleFileError&) {
    __builtin_trap();  // the writer made a file its own reader refuses
  }
  Check(nvr::WriteRuleFile(again) == written);
}

void CheckCondition(std::string_view text) {
  std::unique_ptr<nvr::Expr> expr;
  try {
    expr = nvr::ParseExpression(text);
  } catch (const nvr::ExpressionError&) {
    return;
  }
  const std::string printed = nvr::PrintExpression(*expr);
  std::unique_ptr<nvr::Expr> again;
  try {
    again = nvr::ParseExpression(printed);
  } catch (const nvr::ExpressionError&) {
    __builtin_trap();  // the printer wrote a condition its own reader refuses
  }
  Check(nvr::PrintExpression(*again) == printed);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("network_rules_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRuleFile(text);
  CheckCondition(text);
  return 0;
}
