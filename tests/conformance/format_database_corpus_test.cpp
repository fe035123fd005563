// The public corpus beside the project imported as batch runs do, once with
// the rule files and once with the shipped SQLite format database as rule
// source: the application log, the error log, the hold files, the XML files
// and the CSV exports must be the same bytes (the output folder's own name
// aside). The corpus is read where it lies; without it the test fails.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/BatchRun.h"
#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "rules/DBFormat.h"

namespace {

namespace fs = std::filesystem;

const std::string kCorpus = QV_SHARED_DIR "/corpus";

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (entry.is_regular_file() && entry.path().filename() != "PROVENANCE.tsv") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every file below the folder: relative path -> bytes, the folder's name
// replaced by "<out>".
std::map<std::string, std::string> Outputs(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes = testenv::ReadFile(entry.path().string());
    for (std::size_t at = bytes.find(folder); at != std::string::npos; at = bytes.find(folder, at)) {
      bytes.replace(at, folder.size(), "<out>");
    }
    out[fs::relative(entry.path(), folder).string()] = std::move(bytes);
  }
  return out;
}

// Imports every corpus file with the rule source, each with its hold file,
// CSV export and XML folder; one application log and error log for the run.
void ImportCorpus(int ruleSource, const std::string& folder, const std::vector<std::string>& files) {
  SettingsStore& settings = SettingsStore::Instance();
  parsertest::UseRules();
  settings.SetInt("APPLICATION", "FormatDataBase", ruleSource);
  settings.SetString("XML", "AutomaticXmlConvert", "1");
  settings.SetString("XML", "XmlFileExtension", "xml");
  settings.SetString("DATABASE", "HoldFilePath", folder);
  AppLog::ResetForTest();
  AppLog::SetClockForTest([] { return std::time_t{1700000000}; });
  AppLog::SetFixedPath(folder + "/app.log");
  AppLog::Instance().OpenErrorLog(folder + "/error.log");
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string n = std::to_string(i);
    fs::create_directories(folder + "/xml/" + n);
    settings.SetString("XML", "XmlExportPath", folder + "/xml/" + n);
    CommandLineOptions options;
    options.batchMode = true;
    options.messageFilePath = files[i];
    options.holdFilePath = folder + "/hold" + n + ".fin";
    options.exportPath = folder + "/export" + n + ".csv";
    batchrun::RunBatchImport(options);
  }
  AppLog::ResetForTest();
}

TEST(FormatDatabaseCorpus, LogsHoldFilesXmlAndCsvAreTheSameWithRuleFilesAndTheFormatDatabase) {
  struct stat info {};
  ASSERT_EQ(stat(kCorpus.c_str(), &info), 0) << "no corpus at " << kCorpus;
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GT(files.size(), 300u);

  // The parameter file names the shipped database.
  const std::string install = testenv::MakeFolder("install") + "/";
  testenv::WriteFile(install + "Quorvale.ini", "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=" +
                                                   std::string(QV_SHARE_DIR) + "/rules/SR21Format.db;\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
  SParams::ResetForTest();
  DBFormat::ResetForTest();
  std::unique_ptr<MessagePresenter> previous = SetMessagePresenter(std::make_unique<BatchPresenter>());

  const std::string fromFiles = testenv::MakeFolder("files");
  const std::string fromDatabase = testenv::MakeFolder("database");
  ImportCorpus(0, fromFiles, files);
  EXPECT_EQ(DBFormat::Existing(), nullptr) << "the rule files run reads no database";
  ImportCorpus(1, fromDatabase, files);
  ASSERT_NE(DBFormat::Existing(), nullptr) << "the database run reads the database";
  EXPECT_EQ(DBFormat::Existing()->Name(), std::string(QV_SHARE_DIR) + "/rules/SR21Format.db");
  SetMessagePresenter(std::move(previous));
  DBFormat::ResetForTest();
  SParams::ResetForTest();

  const std::map<std::string, std::string> a = Outputs(fromFiles);
  const std::map<std::string, std::string> b = Outputs(fromDatabase);
  std::map<std::string, int> kinds;
  for (const auto& [name, bytes] : a) {
    const std::string kind = name.substr(name.find_last_of('.') + 1);
    if (!bytes.empty()) ++kinds[kind];
    const auto other = b.find(name);
    if (other == b.end()) {
      ADD_FAILURE() << name << " is written with rule files only";
    } else if (other->second != bytes) {
      std::size_t at = 0;
      while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at]) ++at;
      const std::size_t from = at < 80 ? 0 : at - 80;
      ADD_FAILURE() << name << " differs at byte " << at << ":\n files:    " << bytes.substr(from, 200)
                    << "\n database: " << other->second.substr(from, 200);
    }
  }
  for (const auto& [name, bytes] : b) {
    if (a.count(name) == 0) ADD_FAILURE() << name << " is written with the format database only";
  }
  // Every kind of output was written, and not from nothing.
  EXPECT_EQ(a.count("app.log"), 1u);
  EXPECT_GT(a.at("app.log").size(), 10000u);
  EXPECT_GT(kinds["fin"], 50);
  EXPECT_GT(kinds["xml"], 200);
  EXPECT_GT(kinds["csv"], 200);
}

}  // namespace
