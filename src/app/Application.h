// Start-up and run modes of the program.
//
// RunApplication performs the start-up sequence and then either the batch run
// (exit code 0 whatever happened) or the window's message loop.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

// What start-up hands to the window: the command line as given (the window
// looks for "/SyntaxCheck:" in it), the rule source and release of the title,
// and the "/FILE:" to import at once.
struct WindowStart {
  int argc = 0;
  const char* const* argv = nullptr;
  std::string commandLine;
  int ruleSource = 0;
  std::string release;
  std::string messageFilePath;
  // Message boxes of start-up, shown once the window can; after a fatal
  // error the window shows them and ends with exit code 1.
  struct Message {
    std::string text;
    std::string caption;
    unsigned style = 0;
  };
  std::vector<Message> messages;
  bool fatal = false;
};

// Builds and runs the window; returns the exit code of its event loop.
using WindowRunner = std::function<int(const WindowStart&)>;

// window: nullptr in builds without a window (interactive starts then only
// say how to start a batch run).
int RunApplication(int argc, const char* const* argv, const WindowRunner& window = nullptr);

// Texts of exceptions that reach the application level.
std::string ApplicationExceptionText(const std::exception_ptr& error);
