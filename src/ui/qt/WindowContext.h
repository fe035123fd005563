// What the window gets from start-up: the command line as given, the rule
// source and release of the title, the "/FILE:" to import, and the code
// tables of the views (owned by the application, alive for the whole run).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "rules/RuleContainers.h"

namespace sql {
class DBInterface;
}

struct WindowContext {
  std::string commandLine;
  int ruleSource = 0;
  std::string release;
  std::string messageFilePath;
  const CodeMap* swiftCodes = nullptr;
  const CodeMap* qualifierCodes = nullptr;
  // Message boxes start-up held back until the window could show them; with
  // fatal set, they are shown and the run ends with exit code 1.
  struct Message {
    std::string text;
    std::string caption;
    unsigned style = 0;
  };
  std::vector<Message> startupMessages;
  bool fatal = false;
  // The database of the Database View and the save; none: the program's
  // connection from the settings (windowdb::Database).
  std::function<sql::DBInterface&()> database;
  // Reloads the code tables above from the format database, after the rule
  // source switched to one (none: they stay).
  std::function<void()> reloadCodeTables;
  // The text an exception reaching the event loop is shown with.
  std::function<std::string(const std::exception_ptr&)> exceptionText;
};
