// The system's event log: one error entry per call (syslog, identity
// "Quorvale", facility user, priority error).
#pragma once

#include <functional>
#include <string>

void ReportSystemEvent(const std::string& text);

// Tests: observe entries instead of sending them to syslog (nullptr restores).
void SetSystemEventHookForTest(std::function<void(const std::string&)> hook);
