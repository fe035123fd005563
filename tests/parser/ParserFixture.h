// Shared helpers of the parser tests: settings that point a parser at the
// shipped SR21 rule files of the build tree, and message texts.
#pragma once

#include <string>
#include <vector>

#include "app/SettingsStore.h"
#include "parser/model/SwiftImport.h"

namespace parsertest {

inline const std::string kShippedRules = QV_SHARE_DIR "/rules/";

// Rule files of the build tree, rule files as source, checks of the header
// blocks off, every optional check at its default.
inline void UseRules(const std::string& folder = kShippedRules) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", folder);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
}

// "{4:\r\n" + the lines joined with "\r\n" + "\r\n-}"
inline std::string TextBlock(const std::vector<std::string>& lines) {
  std::string text = "{4:\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "-}";
}

// A whole input message of the type (three digits) with the text block.
inline std::string Message(const std::string& type, const std::vector<std::string>& lines) {
  return "{1:F01BANKBEBBAXXX0000000000}{2:I" + type + "BANKDEFFXXXXN}" + TextBlock(lines) + "{5:{CHK:123456789ABC}}";
}

// "line|text" of the message's current error; "" when it has none.
inline std::string CurrentError(const SwiftParsedMessage& m) {
  if (m.loadError == 0) return "";
  return std::to_string(m.errorLine) + "|" + m.errorText;
}

}  // namespace parsertest
