// The texts of the About box: build, application version, rule file version
// and standards release, and the failure text of its web link.
#pragma once

#include <string>

namespace aboutbox {

// The product's web address the About box links to.
inline constexpr const char* kWebAddress = "https://quorvale.example/";

struct Texts {
  std::string build;               // build date and time, "Dec 14 2026 04:22:49"
  std::string applicationVersion;  // "2.9.3"
  std::string ruleFileVersion;     // "SR2021.1   (detail)", "undefined", "Swift Database", ...
  std::string swiftStandards;      // "Release SR21"
};

// Rule source 1: "Swift Database", 2: "Secom Database". Rule source 0 reads
// the state table and format specifications of MT101 from the rule files
// (APPLICATION/PathToRuleFiles, PARSER/StandardsRelease), which records the
// rule file version and its detail: "<version>   (<detail>)" when the state
// table got rows, "undefined" otherwise. Raises SException "Error in
// Application Setup: 'PathToRuleFiles' is empty." for an empty rule folder
// and the loader's SException for a rule file that cannot be read.
std::string RuleFileVersionText(int ruleSource);

// All four texts; raises as RuleFileVersionText.
Texts Make(int ruleSource, const std::string& release);

// The text shown when the desktop could not open the web address. The desktop
// tells only success or failure, and failure means no application took the
// address.
std::string LinkFailureText();

}  // namespace aboutbox
