#include "app/Application.h"

#include <cstdio>
#include <filesystem>
#include <ios>

#include "app/AppCodeTables.h"
#include "base/AppLog.h"
#include "app/BatchRun.h"
#include "app/CommandLine.h"
#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "app/StartupSettings.h"
#include "base/SystemEvent.h"
#include "base/Regex.h"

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

// The start-up steps in their order. Steps that belong to the window (create
// and show it, its title, the common controls and menu check marks, the
// interactive "/FILE:" import) are the window's; a batch run has none.
WindowStart StartUp(const std::string& commandLine) {
  // 1. The settings location; on a fresh profile the installer's entries.
  SettingsStore& store = SettingsStore::Instance();
  startup::WriteFirstStartEntries(startup::FindShareFolder());
  // 2. Log file folder.
  startup::NormalizeLogFile();
  // 3.
  const int logLevel = store.GetInt("APPLICATION", "LogLevel", 0);

  // 5. The command line (the logs follow its "/LOG:" and "/ERRLOG:").
  CommandLineOptions& options = AppOptions();
  options = ParseCommandLine(commandLine);
  AppLog::SetOpenFailureNotice(ShowWarningBoxIfInteractive);
  if (!options.logPath.empty()) AppLog::SetFixedPath(options.logPath);
  if (!options.errorLogPath.empty()) AppLog::Instance().OpenErrorLog(options.errorLogPath);
  // Interactive runs keep start-up's message boxes until the window can show
  // them; batch runs log them.
  if (options.batchMode) {
    SetMessagePresenter(std::make_unique<BatchPresenter>());
  } else {
    SetMessagePresenter(std::make_unique<RecordingPresenter>(msgbox::kIdOk, true));
  }

  // 7. Rule source and standards release; the window shows them in its title
  // (step 10).
  WindowStart window;
  window.commandLine = commandLine;
  window.ruleSource = store.GetInt("APPLICATION", "FormatDataBase", 1);
  window.release = startup::NormalizeStandardsRelease();
  const int ruleSource = window.ruleSource;

  // 8.
  AppLog& log = AppLog::Instance();
  log.Write(std::string("Start Application Quorvale (Build ") + __DATE__ + " " + __TIME__ + ").");
  if (logLevel > 2) {
    log.Write("Command Line:" + commandLine);
    log.Write("INI File: " + SParams::Instance().Path());
  }
  // 9.
  if (store.GetString("APPLICATION", "InstallDirectory").empty()) {
    std::string user = platform::UserName();
    if (user.size() > 199) user.resize(199);
    log.Write("Error: registry entries for current user (" + user + ") not set.");
  }
  // 11.
  startup::LoadDisplaySettings();

  // 12. Code tables. They only serve the views' code look-ups, so a rule file
  // that cannot be read is reported and start-up (and a batch import) goes on.
  if (ruleSource == 1 || ruleSource == 2) {
    try {
      LoadCodeTablesFromFormatDatabase();
    } catch (const SException& e) {
      ShowMessage(e.Text(), msgbox::kIconWarning);
    }
  } else {
    if (store.GetString("APPLICATION", "PathToRuleFiles").empty()) {
      ShowMessage("Error in Application Setup: 'PathToRuleFiles' is empty.", msgbox::kIconWarning);
    } else {
      try {
        LoadCodeTablesFromRuleFiles();
      } catch (const SException& e) {
        ShowMessage(e.Text(), msgbox::kIconWarning);
      }
    }
  }

  // 14. The batch import with its outputs.
  if (options.batchMode && !options.messageFilePath.empty()) {
    // With "/MATCH:" the "/EXPORT:" file is the comparison's.
    CommandLineOptions importOptions = options;
    if (options.match) importOptions.exportPath.clear();
    batchrun::RunBatchImport(importOptions);
  }
  if (options.batchMode && options.match) batchrun::RunBatchMatch(options);
  if (options.batchMode && options.validate) batchrun::ValidateStoredMessage(options);
  // 13 and 16 (the interactive "/FILE:" import, menu check marks) belong to
  // the window.
  window.messageFilePath = options.messageFilePath;
  return window;
}

}  // namespace

int RunApplication(int argc, const char* const* argv, const WindowRunner& window) {
  const std::string commandLine = JoinArguments(argc, argv);
  WindowStart start;
  try {
    start = StartUp(commandLine);
  } catch (...) {
    ReportFatal(std::current_exception());
    start.fatal = true;
  }
  if (AppOptions().batchMode) return 0;
  start.argc = argc;
  start.argv = argv;
  // What start-up had to say, for the window to show.
  std::unique_ptr<MessagePresenter> held = SetMessagePresenter(nullptr);
  if (auto* recorded = dynamic_cast<RecordingPresenter*>(held.get())) {
    for (const RecordingPresenter::Call& call : recorded->calls) start.messages.push_back({call.text, call.caption, call.style});
  }
  if (!window) {
    for (const WindowStart::Message& message : start.messages) std::fprintf(stderr, "quorvale: %s\n", message.text.c_str());
    if (start.fatal) return 1;
    std::fprintf(stderr, "quorvale: this build has no window; start a batch run with /AUTO:YES /FILE:<file>\n");
    return 0;
  }
  return window(start);
}
