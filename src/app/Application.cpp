#include "app/Application.h"

#include <cstdio>
#include <filesystem>
#include <ios>

#include "app/AppLog.h"
#include "app/CommandLine.h"
#include "app/MessageBox.h"
#include "app/Platform.h"
#include "app/SException.h"
#include "app/SParams.h"
#include "app/SettingsStore.h"
#include "app/StartupSettings.h"
#include "app/SystemEvent.h"
#include "rules/Regex.h"

std::string RuleSourceText(int formatDataBase, const std::string& standardsRelease) {
  std::string text;
  switch (formatDataBase) {
    case 0: text = " (File based rule engine, "; break;
    case 1: text = " (Format from Swift Database, "; break;
    case 2: text = " (Format from Secom Database, "; break;
    default: break;
  }
  if (standardsRelease.size() == 4 && standardsRelease.compare(0, 2, "SR") == 0) {
    const int n = (standardsRelease[2] - '0') * 10 + (standardsRelease[3] - '0');
    if (n >= 5 && n <= 21) text += " " + standardsRelease + ")";
  }
  return text;
}

std::string ApplicationExceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SException& e) {
    return e.Text();
  } catch (const RegexError& e) {
    return std::string("Exception in evaluation of regular expression.\n") + e.what() + ".";
  } catch (const std::filesystem::filesystem_error& e) {
    return std::string("File Exception: ") + e.what() + ".";
  } catch (const std::ios_base::failure& e) {
    return std::string("File Exception: ") + e.what() + ".";
  } catch (...) {
    return "Exception in application.";
  }
}

namespace {

// What an exception reaching start-up does: shown as a warning (in batch runs
// written to the logs), and an error entry in the system's event log.
void ReportFatal(const std::exception_ptr& error) {
  const std::string text = ApplicationExceptionText(error);
  ShowMessage(text, msgbox::kIconWarning);
  ReportSystemEvent(text);
}

void StartUp(const std::string& commandLine) {
  SettingsStore& store = SettingsStore::Instance();
  startup::WriteFirstStartEntries(startup::FindShareFolder());
  startup::NormalizeLogFile();
  const int logLevel = store.GetInt("APPLICATION", "LogLevel", 0);

  CommandLineOptions& options = AppOptions();
  options = ParseCommandLine(commandLine);
  if (!options.logPath.empty()) AppLog::SetFixedPath(options.logPath);
  if (!options.errorLogPath.empty()) AppLog::Instance().OpenErrorLog(options.errorLogPath);
  if (options.batchMode) SetMessagePresenter(std::make_unique<BatchPresenter>());

  const int ruleSource = store.GetInt("APPLICATION", "FormatDataBase", 1);
  const std::string release = startup::NormalizeStandardsRelease();
  const std::string ruleSourceText = RuleSourceText(ruleSource, release);

  AppLog& log = AppLog::Instance();
  log.Write(std::string("Start Application Quorvale (Build ") + __DATE__ + " " + __TIME__ + ").");
  if (logLevel > 2) {
    log.Write("Command Line:" + commandLine);
    log.Write("INI File: " + SParams::Instance().Path());
  }
  if (store.GetString("APPLICATION", "InstallDirectory").empty()) {
    std::string user = platform::UserName();
    if (user.size() > 199) user.resize(199);
    log.Write("Error: registry entries for current user (" + user + ") not set.");
  }
  startup::LoadDisplaySettings();

  if (ruleSource == 0 && store.GetString("APPLICATION", "PathToRuleFiles").empty()) {
    ShowMessage("Error in Application Setup: 'PathToRuleFiles' is empty.", msgbox::kIconWarning);
  }

  if (options.batchMode && !options.messageFilePath.empty()) {
    // The import of the batch run comes with the message parser.
    log.Write("Batch run: file " + options.messageFilePath + " (Quorvale " QV_VERSION + ruleSourceText + ").");
  }
}

}  // namespace

int RunApplication(int argc, const char* const* argv) {
  const std::string commandLine = JoinArguments(argc, argv);
  try {
    StartUp(commandLine);
  } catch (...) {
    ReportFatal(std::current_exception());
    if (!AppOptions().batchMode) return 1;
  }
  if (AppOptions().batchMode) return 0;
  std::fprintf(stderr, "quorvale: this build has no window; start a batch run with /AUTO:YES /FILE:<file>\n");
  return 0;
}
