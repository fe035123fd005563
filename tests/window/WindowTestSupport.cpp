#include "WindowTestSupport.h"

#include <QApplication>
#include <cstdlib>

namespace windowtest {

void EnsureApplication() {
  if (QApplication::instance() != nullptr) return;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "window_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives until the process ends
}

WindowContext Context(const std::string& commandLine) {
  EnsureApplication();
  WindowContext context;
  context.commandLine = commandLine;
  context.ruleSource = 0;
  context.release = "SR21";
  return context;
}

}  // namespace windowtest
