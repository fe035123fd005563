// AppLog: the application log (one file per user and month, or the fixed file
// of "/LOG:") and the error log of batch runs.
//
// Every line is "DD.MM.YY hh:mm:ss: " + text, flushed at once. Created on the
// first call of Instance() and kept until the process ends. While the log file
// cannot be opened (state 0) lines are dropped; the next change of month tries
// again. Writes hold the shared state lock (base/SharedStateLock.h), so the
// thread that runs an import and the window's thread may both write; the
// parse's own worker threads write through an outputcapture::Scope, whose
// lines the thread that runs the import replays.
//
// A write that fails on an open file loses the line, and the logs are a batch
// run's only outcome, so the first failure on each file is reported once: for
// the log file, "Can't write log file <path>: <reason>" to the error log and
// the system log; for the error log, "Can't write error log file <path>:
// <reason>" to the log file and the system log. Later lines are still tried
// but not reported again until a change of month opens a new log file.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/LogFile.h"

class AppLog {
 public:
  static AppLog& Instance();

  void Write(const std::string& text);
  void WriteAt(const std::string& text, const std::string& module, int line);

  void OpenErrorLog(const std::string& path);
  void WriteError(const std::string& text);
  bool ErrorLogOpen() const { return errorFile_ != nullptr; }

  // The file lines go to now ("" while none is open).
  const std::string& FileName() const { return fileName_; }
  int State() const { return state_; }
  int MonthStamp() const { return monthStamp_; }

  // Told when the log file cannot be opened (the window shows a warning box;
  // batch runs have only standard error and the system log).
  static void SetOpenFailureNotice(std::function<void(const std::string&)> notice);
  // Set before the first Instance(): the "/LOG:" path (fixed name).
  static void SetFixedPath(const std::string& path);
  // Tests: a clock in place of time(), and forgetting the instance.
  static void SetClockForTest(std::function<std::time_t()> clock);
  static void ResetForTest();
  // Tests: opens the log and error log files in place of OpenLogFile (until
  // ResetForTest), e.g. to make their writes fail.
  using FileOpener = std::function<std::unique_ptr<LogFile>(const std::string& path, LogFileMode mode)>;
  static void SetFileOpenerForTest(FileOpener opener);

  ~AppLog();
  AppLog(const AppLog&) = delete;
  AppLog& operator=(const AppLog&) = delete;

 private:
  AppLog();
  void OpenFile(std::time_t now);
  void WriteLocked(const std::string& text, const std::string& module, int line);
  // Tells the open-failure notice about a failure OpenFile recorded.
  void DeliverNotice();
  std::time_t Now() const;
  // One whole line (line end included) to each file; a failure is reported.
  void PutLogLine(std::string_view line);
  void PutErrorLine(std::string_view line);

  std::string baseName_;
  bool fixedName_ = false;
  int monthStamp_ = 0;
  int state_ = 0;
  std::string fileName_;
  std::unique_ptr<LogFile> file_;
  bool fileFailed_ = false;  // its failure was reported
  std::string errorFileName_;
  std::unique_ptr<LogFile> errorFile_;
  bool errorFileFailed_ = false;
  std::string pendingNotice_;  // for the open-failure notice, told outside the lock
};
