// The main window's title: the product title and a text naming the rule
// source and the standards release.
#pragma once

#include <string>

namespace mainwindow {

inline constexpr const char* kProductTitle = "Quorvale 2.9.3";

// At start-up and after the setup dialog: " (File based rule engine, SR21)",
// " (Format from Swift Database, SR05)", " (Format from Secom Database, SR20)";
// releases outside SR05..SR21 add nothing after the comma.
std::string RuleSourceText(int ruleSource, const std::string& standardsRelease);

// After the "file based rule engine" shortcut: " (File based rule engine)".
std::string FileRuleEngineText();

// kProductTitle followed by the rule-source text.
std::string WindowTitle(const std::string& ruleSourceText);

}  // namespace mainwindow
