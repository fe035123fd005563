#include "ui/model/MainWindowTitle.h"

namespace mainwindow {

std::string RuleSourceText(int ruleSource, const std::string& standardsRelease) {
  std::string text;
  switch (ruleSource) {
    case 0: text = " (File based rule engine,"; break;
    case 1: text = " (Format from Swift Database,"; break;
    case 2: text = " (Format from Secom Database,"; break;
    default: break;
  }
  if (standardsRelease.size() == 4 && standardsRelease.compare(0, 2, "SR") == 0 &&
      standardsRelease[2] >= '0' && standardsRelease[2] <= '9' && standardsRelease[3] >= '0' &&
      standardsRelease[3] <= '9') {
    const int n = (standardsRelease[2] - '0') * 10 + (standardsRelease[3] - '0');
    if (n >= 5 && n <= 21) text += " " + standardsRelease + ")";
  }
  return text;
}

std::string FileRuleEngineText() { return " (File based rule engine)"; }

std::string WindowTitle(const std::string& ruleSourceText) { return kProductTitle + ruleSourceText; }

}  // namespace mainwindow
