#include "base/AppLog.h"

#include <cstdio>
#include <memory>

#include "base/LogSink.h"
#include "base/OutputCapture.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "base/SharedStateLock.h"
#include "base/SystemEvent.h"

namespace {

struct Globals {
  std::unique_ptr<AppLog> instance;
  std::string fixedPath;
  std::function<std::time_t()> clock;
  std::function<void(const std::string&)> openFailureNotice;
  AppLog::FileOpener opener;
};

Globals& G() {
  static Globals g;
  return g;
}

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

int MonthStampOf(const std::tm& tm) { return (tm.tm_year % 100) * 10000 + (tm.tm_mon + 1) * 100; }

std::unique_ptr<LogFile> Open(const std::string& path, LogFileMode mode) {
  if (G().opener) return G().opener(path, mode);
  return OpenLogFile(path, mode, nullptr);
}

bool PutLine(LogFile& file, std::string_view line) { return file.Write(line) && file.Flush(); }

}  // namespace

AppLog& AppLog::Instance() {
  AppLog* log = nullptr;
  {
    const SharedStateLock lock(SharedStateMutex());
    Globals& g = G();
    if (!g.instance) {
      g.instance.reset(new AppLog());
      logsink::Attach([](const std::string& line) { AppLog::Instance().Write(line); });
    }
    log = g.instance.get();
  }
  log->DeliverNotice();
  return *log;
}

// The notice may show a message box and wait for the window's thread, which
// may itself wait for the lock: it is told after the lock is released.
void AppLog::DeliverNotice() {
  std::string text;
  {
    const SharedStateLock lock(SharedStateMutex());
    text.swap(pendingNotice_);
  }
  if (!text.empty() && G().openFailureNotice) G().openFailureNotice(text);
}

void AppLog::SetFixedPath(const std::string& path) { G().fixedPath = path; }
void AppLog::SetClockForTest(std::function<std::time_t()> clock) { G().clock = std::move(clock); }
void AppLog::SetFileOpenerForTest(FileOpener opener) { G().opener = std::move(opener); }

void AppLog::ResetForTest() {
  logsink::Detach();
  G().instance.reset();
  G().fixedPath.clear();
  G().clock = nullptr;
  G().opener = nullptr;
}

std::time_t AppLog::Now() const { return G().clock ? G().clock() : std::time(nullptr); }

AppLog::AppLog() {
  std::string user = platform::UserName();
  if (user.size() > 98) user.resize(98);
  if (!G().fixedPath.empty()) {
    baseName_ = G().fixedPath;
    fixedName_ = true;
  } else {
    std::string folder = SettingsStore::Instance().GetString("APPLICATION", "LogFile");
    if (folder.empty()) {
      baseName_ = "./Quorvale_" + user;
    } else {
      if (folder.back() != '/' && folder.back() != '\\') folder += '/';
      baseName_ = folder + "Quorvale_" + user;
    }
  }
  OpenFile(Now());
}

AppLog::~AppLog() = default;

void AppLog::OpenFile(std::time_t now) {
  const std::tm tm = LocalTime(now);
  if (fixedName_) {
    fileName_ = baseName_;
  } else {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%02d%02d.txt", tm.tm_year % 100, tm.tm_mon + 1);
    fileName_ = baseName_ + suffix;
  }
  monthStamp_ = MonthStampOf(tm);
  state_ = 2;
  file_.reset();
  fileFailed_ = false;
  file_ = Open(fileName_, LogFileMode::kAppend);
  if (!file_) {
    std::fprintf(stderr, "Parvolant: Can't open log file (%s) for writing.\n", fileName_.c_str());
    const std::string text = "Quorvale.exe: Can't open log file " + fileName_ + " for writing.";
    ReportSystemEvent(text);
    // Not through ShowMessage: in batch runs that would write to this very log.
    pendingNotice_ = text;
    state_ = 0;
  }
}

void AppLog::Write(const std::string& text) { WriteAt(text, std::string(), -1); }

void AppLog::SetOpenFailureNotice(std::function<void(const std::string&)> notice) {
  G().openFailureNotice = std::move(notice);
}

void AppLog::WriteAt(const std::string& text, const std::string& module, int line) {
  WriteLocked(text, module, line);
  DeliverNotice();
}

void AppLog::WriteLocked(const std::string& text, const std::string& module, int line) {
  const SharedStateLock lock(SharedStateMutex());
  if (auto* capture = outputcapture::Current()) {
    capture->push_back({outputcapture::Kind::kLog, text, module, line >= 0 ? static_cast<unsigned>(line) + 1 : 0u});
    return;
  }
  const std::time_t now = Now();
  const std::tm tm = LocalTime(now);
  if (!fixedName_ && MonthStampOf(tm) != monthStamp_) OpenFile(now);
  if (state_ <= 0 || !file_) return;
  char stamp[32];
  const int stampLength = std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d %02d:%02d:%02d: ", tm.tm_mday,
                                        tm.tm_mon + 1, tm.tm_year % 100, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string entry(stamp, static_cast<std::size_t>(stampLength));
  entry += text;
  if (line >= 0 && state_ > 1) entry += " (" + module + ", " + std::to_string(line) + ")";
  entry += '\n';
  PutLogLine(entry);
}

void AppLog::PutLogLine(std::string_view line) {
  if (PutLine(*file_, line) || fileFailed_) return;
  fileFailed_ = true;  // before reporting: the report may fail in turn
  const std::string text = "Can't write log file " + fileName_ + ": " + file_->Error();
  ReportSystemEvent(text);
  if (errorFile_) PutErrorLine(text + '\n');
}

void AppLog::OpenErrorLog(const std::string& path) {
  const SharedStateLock lock(SharedStateMutex());
  if (errorFile_) return;  // opened at most once
  errorFileName_ = path;
  errorFile_ = Open(path, LogFileMode::kTruncate);
  if (!errorFile_) {
    errorFileName_ = "./LastErrorLog.txt";
    errorFile_ = Open(errorFileName_, LogFileMode::kTruncate);
  }
  if (!errorFile_) ReportSystemEvent("Can't open Error Log File '" + path + " for writing.");
}

void AppLog::WriteError(const std::string& text) {
  const SharedStateLock lock(SharedStateMutex());
  if (auto* capture = outputcapture::Current()) {
    capture->push_back({outputcapture::Kind::kErrorLog, text, std::string(), 0});
    return;
  }
  if (!errorFile_) return;
  PutErrorLine(text + '\n');
}

void AppLog::PutErrorLine(std::string_view line) {
  if (PutLine(*errorFile_, line) || errorFileFailed_) return;
  errorFileFailed_ = true;
  const std::string text = "Can't write error log file " + errorFileName_ + ": " + errorFile_->Error();
  ReportSystemEvent(text);
  Write(text);
}
