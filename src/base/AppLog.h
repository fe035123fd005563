// AppLog: the application log (one file per user and month, or the fixed file
// of "/LOG:") and the error log of batch runs.
//
// Every line is "DD.MM.YY hh:mm:ss: " + text, flushed at once. Created on the
// first call of Instance() and kept until the process ends. While the log file
// cannot be opened (state 0) lines are dropped; the next change of month tries
// again. Single-threaded use; a worker thread writes through an
// outputcapture::Scope, whose lines the owning thread replays.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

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

  ~AppLog();
  AppLog(const AppLog&) = delete;
  AppLog& operator=(const AppLog&) = delete;

 private:
  AppLog();
  void OpenFile(std::time_t now);
  std::time_t Now() const;

  std::string baseName_;
  bool fixedName_ = false;
  int monthStamp_ = 0;
  int state_ = 0;
  std::string fileName_;
  std::FILE* file_ = nullptr;
  std::FILE* errorFile_ = nullptr;
};
