// Test environment: every test program runs in a private temporary folder that
// is also its working folder, HOME, XDG_CONFIG_HOME and XDG_DATA_HOME, so no
// test ever touches the real profile.
#pragma once

#include <string>

namespace testenv {

// The private folder of this test process (no trailing '/').
const std::string& Root();
// A new sub-folder of the test's working folder (each test has its own).
std::string MakeFolder(const std::string& name);
// Whole file as bytes ("" when missing).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// Runs a command through /bin/sh; returns its exit status (-1 on failure).
int RunCommand(const std::string& command);

}  // namespace testenv
