// LogFile: a text file that the logs append to, behind a small interface so
// that a test can make any write fail.
//
// Write and Flush return false when the system refused the bytes and leave
// its short reason in Error() ("No space left on device"). A failed call
// changes nothing else: later calls try again. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class LogFile {
 public:
  virtual ~LogFile() = default;
  virtual bool Write(std::string_view bytes) = 0;
  // Hands what Write kept back to the system.
  virtual bool Flush() = 0;
  // The reason of the last failure ("" before any).
  virtual const std::string& Error() const = 0;
};

enum class LogFileMode { kAppend, kTruncate };

// Opens (creating when missing) a file whose writes reach the system at once,
// each Write in one call, so Flush has nothing to do. nullptr with *error set
// when it cannot be opened.
std::unique_ptr<LogFile> OpenLogFile(const std::string& path, LogFileMode mode, std::string* error);
