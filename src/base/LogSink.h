// Diagnostics from code that runs before (or while) the application log is
// created, such as the settings store that the log itself reads. Lines are
// queued until the log exists, then written in order; without a log (the
// console tools) they go to standard error.
#pragma once

#include <functional>
#include <string>

namespace logsink {

// Writes the line to the application log when it is ready, else queues it.
void Write(const std::string& line);

// Called by the application log once it is open: drains the queue into it and
// routes later lines straight to it.
void Attach(std::function<void(const std::string&)> writer);
void Detach();

// Console tools: send queued and later lines to standard error.
void UseStandardError();

}  // namespace logsink
