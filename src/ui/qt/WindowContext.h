// What the window gets from start-up: the command line as given, the rule
// source and release of the title, the "/FILE:" to import, and the code
// tables of the views (owned by the application, alive for the whole run).
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "rules/RuleContainers.h"

struct WindowContext {
  std::string commandLine;
  int ruleSource = 0;
  std::string release;
  std::string messageFilePath;
  const CodeMap* swiftCodes = nullptr;
  const CodeMap* qualifierCodes = nullptr;
  // The text an exception reaching the event loop is shown with.
  std::function<std::string(const std::exception_ptr&)> exceptionText;
};
