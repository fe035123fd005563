/*
 * Tests the application log and its companion error log. The log is a singleton that stamps each
 * line with a local time taken from a replaceable clock. It writes to a monthly file built from
 * the user name and a folder setting, unless a fixed path is set. Each test starts from
 * ResetForTest with the clock pinned to a chosen time and system events captured in a vector, so
 * file names, timestamps and reports can be compared exactly. Failing files are simulated by
 * wrapping real ones through a test file opener, which shows that each failing file is reported
 * once, to the other log and to the system event hook.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>

#include "base/AppLog.h"
#include "base/LogFile.h"
#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "base/SystemEvent.h"
#include "common/TestEnv.h"

namespace {

// Builds a time_t from calendar fields in local time, the way the log's clock reports it. tm_isdst
// = -1 lets mktime decide on daylight saving, so the hour is not shifted by one. Example: (2021,
// 9, 30, 8, 59, 42) gives tm_year 121 and tm_mon 8.
std::time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// A real file of the test that keeps writes back until the flush and, like
// a full disk, refuses every write (or flush) from the Nth on.
class FailingLogFile : public LogFile {
 public:
  // failFrom is the 1-based count of counted calls from which every call fails. failFlush chooses
  // whether Write calls or Flush calls are the ones counted.
  FailingLogFile(std::unique_ptr<LogFile> real, int failFrom, bool failFlush)
      : real_(std::move(real)), failFrom_(failFrom), failFlush_(failFlush) {}
  bool Write(std::string_view bytes) override {
    // With failFlush false, every write is counted; with failFrom 2 the first write is buffered
    // and the second and later ones fail. Writes that succeed only buffer, so nothing reaches the
    // real file before Flush.
    if (!failFlush_ && ++calls_ >= failFrom_) return Fail();
    pending_ += bytes;
    return true;
  }
  bool Flush() override {
    // With failFlush true, only flushes are counted, so the Nth flush throws away everything
    // buffered since the previous flush.
    if (failFlush_ && ++calls_ >= failFrom_) return Fail();
    // The whole buffer goes out in one real write and that result is returned, so a failure of the
    // real file also shows up here.
    const bool written = real_->Write(pending_);
    pending_.clear();
    return written;
  }
  const std::string& Error() const override { return error_; }

 private:
  // Drops the buffered bytes so a failed line never reaches the real file on a later flush. It
  // also sets the text that the log quotes word for word in its report, e.g. "Can't write log file
  // app.log: No space left on device".
  bool Fail() {
    pending_.clear();
    error_ = "No space left on device";
    return false;
  }
  std::unique_ptr<LogFile> real_;
  int failFrom_;
  bool failFlush_;
  // Never reset, so once failFrom is reached every later counted call fails as well.
  int calls_ = 0;
  std::string pending_;
  std::string error_;
};

// Opens files for the log; those named in failing refuse writes from their
// Nth on.
AppLog::FileOpener FailingOpener(std::map<std::string, int> failing, bool failFlush = false) {
  // The map is captured by value, so the opener still works after FailingOpener returns. Paths are
  // matched exactly as the log passes them, which is why monthly files are listed with their
  // leading "./". Files that fail to open, or are not listed, come back unwrapped.
  return [failing, failFlush](const std::string& path, LogFileMode mode) -> std::unique_ptr<LogFile> {
    std::unique_ptr<LogFile> real = OpenLogFile(path, mode, nullptr);
    const auto found = failing.find(path);
    if (!real || found == failing.end()) return real;
    return std::make_unique<FailingLogFile>(std::move(real), found->second, failFlush);
  };
}

class AppLogTest : public ::testing::Test {
 protected:
  // Resetting first keeps open files, a fixed path or an opener from another test out of this one.
  // The clock lambda reads now_ on every call, so a test moves time by assigning to now_.
  void SetUp() override {
    AppLog::ResetForTest();
    now_ = LocalTimeOf(2021, 9, 30, 8, 59, 42);
    AppLog::SetClockForTest([this] { return now_; });
    SetSystemEventHookForTest([this](const std::string& t) { events_.push_back(t); });
  }
  // Both hooks are process wide, and the event hook captures this fixture, so they are cleared
  // before the fixture is destroyed.
  void TearDown() override {
    AppLog::ResetForTest();
    SetSystemEventHookForTest(nullptr);
    SetMessagePresenter(nullptr);
  }
  std::time_t now_;
  std::vector<std::string> events_;
};

TEST_F(AppLogTest, MonthlyFileNamedAfterUserInCurrentFolder) {
  AppLog::Instance().Write("hello");
  // The name is the folder, the user name, then two-digit year and month: 30 Sept 2021 gives
  // "_2109". Each line is stamped dd.mm.yy HH:MM:SS followed by ": ".
  const std::string name = "./Quorvale_" + platform::UserName() + "_2109.txt";
  EXPECT_EQ(AppLog::Instance().FileName(), name);
  EXPECT_EQ(AppLog::Instance().MonthStamp(), 210900);
  EXPECT_EQ(testenv::ReadFile(name), "30.09.21 08:59:42: hello\n");
}

TEST_F(AppLogTest, LogFileFolderSettingAndAppendNeverTruncates) {
  const std::string dir = testenv::MakeFolder("logs");
  // The LogFile setting of section APPLICATION names a folder; the monthly file name is appended
  // after a slash.
  SettingsStore::Instance().SetString("APPLICATION", "LogFile", dir);
  const std::string name = dir + "/Quorvale_" + platform::UserName() + "_2109.txt";
  // The earlier line survives because the log file is opened for appending.
  testenv::WriteFile(name, "earlier line\n");
  AppLog::Instance().Write("next");
  EXPECT_EQ(testenv::ReadFile(name), "earlier line\n30.09.21 08:59:42: next\n");
}

TEST_F(AppLogTest, ChangeOfMonthSwitchesFileButFixedNameDoesNot) {
  AppLog::Instance().Write("september");
  // Moving the clock to 1 Oct sends the next write to a new _2110 file, while the September file
  // keeps only its own line.
  now_ = LocalTimeOf(2021, 10, 1, 0, 0, 1);
  AppLog::Instance().Write("october");
  const std::string base = "./Quorvale_" + platform::UserName();
  EXPECT_EQ(testenv::ReadFile(base + "_2109.txt"), "30.09.21 08:59:42: september\n");
  EXPECT_EQ(testenv::ReadFile(base + "_2110.txt"), "01.10.21 00:00:01: october\n");

  AppLog::ResetForTest();
  now_ = LocalTimeOf(2021, 9, 30, 23, 59, 59);
  AppLog::SetClockForTest([this] { return now_; });
  // The fixed path is set before the first write, so the midnight month change between "a" and "b"
  // leaves both lines in one file.
  AppLog::SetFixedPath("fixed.log");
  AppLog::Instance().Write("a");
  now_ = LocalTimeOf(2021, 10, 1, 0, 0, 0);
  AppLog::Instance().Write("b");
  EXPECT_EQ(testenv::ReadFile("fixed.log"), "30.09.21 23:59:59: a\n01.10.21 00:00:00: b\n");
}

TEST_F(AppLogTest, UnopenableLogReportsAndDropsLines) {
  // The folder does not exist, so the open on the first write fails.
  AppLog::SetFixedPath("/nonexistent-folder/qv.log");
  // The raw pointer stays usable for checks because the presenter now owns the recorder until
  // TearDown replaces it with null.
  auto* recorder = new RecordingPresenter(msgbox::kIdOk, /*interactive=*/true);
  SetMessagePresenter(std::unique_ptr<MessagePresenter>(recorder));
  // The notice is cleared right after the one write, so the warning box is used only for this open
  // failure. The same text goes to the system event hook and to the presenter.
  AppLog::SetOpenFailureNotice(ShowWarningBoxIfInteractive);
  AppLog::Instance().Write("dropped");
  AppLog::SetOpenFailureNotice(nullptr);
  EXPECT_EQ(AppLog::Instance().State(), 0);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], "Quorvale.exe: Can't open log file /nonexistent-folder/qv.log for writing.");
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].text, events_[0]);
}

TEST_F(AppLogTest, SExceptionWritesItsLocation) {
  AppLog::SetFixedPath("ex.log");
  // Constructing the exception logs it at once, with module and line in parentheses after a space;
  // Text() joins them without that space.
  SException e("Cannot open temporary file for writing.", "BlockParser", 1069);
  EXPECT_EQ(e.Text(), "Cannot open temporary file for writing.(BlockParser, 1069)");
  EXPECT_EQ(testenv::ReadFile("ex.log"),
            "30.09.21 08:59:42: Exception: Cannot open temporary file for writing. (BlockParser, 1069)\n");
  try {
    // The macro fills in the module from the source file name without its extension.
    THROW_SEXCEPTION("raised");
  } catch (const SException& raised) {
    EXPECT_EQ(raised.Module(), "app_log_test");
  }
}

TEST_F(AppLogTest, ErrorLogAndBatchMessages) {
  AppLog::SetFixedPath("app.log");
  AppLog::Instance().WriteError("before open");  // nothing happens
  testenv::WriteFile("err.txt", "old content\n");
  // Unlike the app log, the error log is truncated on open: "old content" is gone after the
  // message.
  AppLog::Instance().OpenErrorLog("err.txt");
  // With the batch presenter, ShowMessage returns 0 without asking anyone. It writes the text
  // plain to the error log and with a timestamp to the app log.
  SetMessagePresenter(std::make_unique<BatchPresenter>());
  EXPECT_EQ(ShowMessage("Message box text", msgbox::kIconWarning), 0);
  EXPECT_EQ(testenv::ReadFile("err.txt"), "Message box text\n");
  EXPECT_EQ(testenv::ReadFile("app.log"), "30.09.21 08:59:42: Message box text\n");
}

TEST_F(AppLogTest, ErrorLogFallsBackToLastErrorLog) {
  AppLog::SetFixedPath("app.log");
  // The requested error log cannot be opened, so writes go to LastErrorLog.txt in the current
  // folder, and no system event is raised for this.
  AppLog::Instance().OpenErrorLog("/nonexistent-folder/err.txt");
  AppLog::Instance().WriteError("x");
  EXPECT_EQ(testenv::ReadFile("LastErrorLog.txt"), "x\n");
  EXPECT_TRUE(events_.empty());
}

TEST_F(AppLogTest, FailingLogFileIsReportedOnceToErrorLogAndSystemLog) {
  // The same scenario runs once with writes failing and once with flushes failing. Each pass
  // rebuilds the log state and removes app.log, since that file is appended to.
  for (const bool failFlush : {false, true}) {
    SCOPED_TRACE(failFlush ? "flush fails" : "write fails");
    AppLog::ResetForTest();
    AppLog::SetClockForTest([this] { return now_; });
    events_.clear();
    std::remove("app.log");
    // Failing from the second counted call means "kept" is written and flushed, while "lost" is
    // the first line to fail.
    AppLog::SetFileOpenerForTest(FailingOpener({{"app.log", 2}}, failFlush));
    AppLog::SetFixedPath("app.log");
    AppLog::Instance().OpenErrorLog("err.txt");
    AppLog::Instance().Write("kept");
    AppLog::Instance().Write("lost");
    AppLog::Instance().Write("lost too");
    AppLog::Instance().WriteError("error line");
    const std::string report = "Can't write log file app.log: No space left on device";
    EXPECT_EQ(testenv::ReadFile("app.log"), "30.09.21 08:59:42: kept\n");
    // The report lands in err.txt ahead of "error line" and reaches the event hook once; the third
    // failing write adds no second report.
    EXPECT_EQ(testenv::ReadFile("err.txt"), report + "\nerror line\n");
    EXPECT_EQ(events_, std::vector<std::string>{report});
  }
}

TEST_F(AppLogTest, EachMonthsFileIsReportedOnItsOwn) {
  const std::string base = "./Quorvale_" + platform::UserName();
  // Both month files fail from their first write. The repeated September write adds no second
  // report, while October's new file gets a report of its own.
  AppLog::SetFileOpenerForTest(FailingOpener({{base + "_2109.txt", 1}, {base + "_2110.txt", 1}}));
  AppLog::Instance().Write("september");
  AppLog::Instance().Write("september again");
  now_ = LocalTimeOf(2021, 10, 1, 0, 0, 1);
  AppLog::Instance().Write("october");
  EXPECT_EQ(events_, (std::vector<std::string>{
                         "Can't write log file " + base + "_2109.txt: No space left on device",
                         "Can't write log file " + base + "_2110.txt: No space left on device"}));
}

TEST_F(AppLogTest, FailingErrorLogIsReportedOnceToLogFileAndSystemLog) {
  // err.txt fails from its second write. The report goes, timestamped, into app.log and once to
  // the event hook.
  AppLog::SetFileOpenerForTest(FailingOpener({{"err.txt", 2}}));
  AppLog::SetFixedPath("app.log");
  AppLog::Instance().OpenErrorLog("err.txt");
  AppLog::Instance().WriteError("kept");
  AppLog::Instance().WriteError("lost");
  AppLog::Instance().WriteError("lost too");
  const std::string report = "Can't write error log file err.txt: No space left on device";
  EXPECT_EQ(testenv::ReadFile("err.txt"), "kept\n");
  EXPECT_EQ(testenv::ReadFile("app.log"), "30.09.21 08:59:42: " + report + "\n");
  EXPECT_EQ(events_, std::vector<std::string>{report});
}

// The fallback file is the one named when it fails.
TEST_F(AppLogTest, FailingFallbackErrorLogIsNamed) {
  // The fallback is matched with a leading "./", the form in which the log opens it.
  AppLog::SetFileOpenerForTest(FailingOpener({{"./LastErrorLog.txt", 1}}));
  AppLog::SetFixedPath("app.log");
  AppLog::Instance().OpenErrorLog("/nonexistent-folder/err.txt");
  AppLog::Instance().WriteError("lost");
  EXPECT_EQ(events_, std::vector<std::string>{
                         "Can't write error log file ./LastErrorLog.txt: No space left on device"});
}

// Each report goes to the other file, which fails too: one report per file
// and no endless loop.
TEST_F(AppLogTest, BothLogsFailing) {
  // Both files fail from their first write. Each failure is reported into the other file, which
  // fails too, yet only two events arise and the second message adds none. Both files stay empty
  // because a failed write drops its buffer.
  AppLog::SetFileOpenerForTest(FailingOpener({{"app.log", 1}, {"err.txt", 1}}));
  AppLog::SetFixedPath("app.log");
  AppLog::Instance().OpenErrorLog("err.txt");
  SetMessagePresenter(std::make_unique<BatchPresenter>());
  ShowMessage("first", msgbox::kIconWarning);
  ShowMessage("second", msgbox::kIconWarning);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"Can't write log file app.log: No space left on device",
                                      "Can't write error log file err.txt: No space left on device"}));
  EXPECT_EQ(testenv::ReadFile("app.log"), "");
  EXPECT_EQ(testenv::ReadFile("err.txt"), "");
}

TEST_F(AppLogTest, RecordingPresenterSeesTitledMessages) {
  // The recorder answers kIdNo, and ShowMessageTitled passes that answer back unchanged, along
  // with the caption and style flags as given.
  auto* recorder = new RecordingPresenter(msgbox::kIdNo);
  SetMessagePresenter(std::unique_ptr<MessagePresenter>(recorder));
  EXPECT_EQ(ShowMessageTitled("Delete?", "Import", msgbox::kYesNo | msgbox::kIconQuestion), msgbox::kIdNo);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].caption, "Import");
  EXPECT_EQ(recorder->calls[0].style, unsigned{msgbox::kYesNo | msgbox::kIconQuestion});
}

}  // namespace
