#include "ui/model/AboutBoxText.h"

#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleFileVersion.h"

namespace aboutbox {

std::string RuleFileVersionText(int ruleSource) {
  if (ruleSource == 1) return "Swift Database";
  if (ruleSource == 2) return "Secom Database";
  if (settings::PathToRuleFiles().empty()) THROW_SEXCEPTION("Error in Application Setup: 'PathToRuleFiles' is empty.");
  FileFormatLoader loader;
  loader.ConfigureFromSettings();
  StateTable stateTable;
  FormatSpecMap formatSpecs;
  loader.LoadStateTable("MT101", stateTable, formatSpecs);
  if (stateTable.empty()) return "undefined";
  const RuleFileVersionInfo& version = CurrentRuleFileVersion();
  return version.ruleFileVersion + "   (" + version.ruleFileVersionDetail + ")";
}

Texts Make(int ruleSource, const std::string& release) {
  Texts texts;
  texts.build = __DATE__ " " __TIME__;
  texts.applicationVersion = QV_VERSION;
  texts.ruleFileVersion = RuleFileVersionText(ruleSource);
  texts.swiftStandards = "Release " + release;
  return texts;
}

std::string LinkFailureText() {
  return "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.";
}

}  // namespace aboutbox
