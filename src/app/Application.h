// Start-up and run modes of the program.
//
// RunApplication performs the start-up sequence and then either the batch run
// (exit code 0 whatever happened) or the window's message loop.
#pragma once

#include <exception>
#include <string>

int RunApplication(int argc, const char* const* argv);

// The rule-source text of the window title, e.g. " (File based rule engine, SR21)".
std::string RuleSourceText(int formatDataBase, const std::string& standardsRelease);

// Texts of exceptions that reach the application level.
std::string ApplicationExceptionText(const std::exception_ptr& error);
