// Window tests: one QApplication for the test process (offscreen platform
// unless the caller chose another), made on first use.
#pragma once

#include <string>

#include "ui/qt/WindowContext.h"

namespace windowtest {

void EnsureApplication();
// A context as start-up makes it: no command line, rule files, SR21.
WindowContext Context(const std::string& commandLine = std::string());

}  // namespace windowtest
