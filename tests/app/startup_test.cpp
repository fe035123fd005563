#include <gtest/gtest.h>

#include "base/AppColors.h"
#include "app/Application.h"
#include "ui/model/MainWindowTitle.h"
#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "app/StartupSettings.h"
#include "base/SException.h"
#include "common/TestEnv.h"
#include "base/Regex.h"
#include "rules/DisplayFormats.h"

namespace {

TEST(Startup, FirstStartWritesInstallerEntriesOnce) {
  SettingsStore& s = SettingsStore::Instance();
  const std::string share = testenv::MakeFolder("share") + "/";
  EXPECT_TRUE(startup::WriteFirstStartEntries(share));
  EXPECT_EQ(s.GetString("APPLICATION", "InstallDirectory"), share);
  EXPECT_EQ(s.GetString("APPLICATION", "PathToRuleFiles"), share + "rules/");
  EXPECT_EQ(s.GetString("PARSER", "StandardsRelease"), "SR21");
  EXPECT_EQ(s.GetInt("APPLICATION", "FormatDataBase", 1), 0);
  EXPECT_EQ(s.GetString("APPLICATION", "LogFile"), platform::DataFolder());
  EXPECT_EQ(s.GetString("DATABASE", "HoldFilePath"), platform::DataFolder() + "/hold/");
  EXPECT_TRUE(platform::IsFolder(platform::DataFolder() + "/hold"));
  // Qualifier order is not held against a message; bad amounts are.
  EXPECT_TRUE(settings::IgnoreOrderErrors());
  EXPECT_TRUE(settings::CheckCurrencyCodes());
  EXPECT_TRUE(settings::CheckDecimalPlaces());
  EXPECT_TRUE(settings::CheckLengthOfNumberFields());
  EXPECT_EQ(s.GetString("GRID", "GridLevel"), "4");
  EXPECT_FALSE(s.Has("PARSER", "Corvatines"));  // no plug-in in this share folder
  // The handbook lies in the share folder; the viewer gets folder + "/" + name.
  EXPECT_EQ(s.GetString("APPLICATION", "PathToHelpFiles"), testenv::MakeFolder("share"));
  // A profile with an installation folder is left alone.
  s.SetString("PARSER", "StandardsRelease", "SR20");
  EXPECT_FALSE(startup::WriteFirstStartEntries(share));
  EXPECT_EQ(s.GetString("PARSER", "StandardsRelease"), "SR20");
}

TEST(Startup, FirstStartSwitchesNetworkRulesOnWhenThePlugInIsInstalled) {
  SettingsStore& s = SettingsStore::Instance();
  const std::string share = testenv::MakeFolder("share-with-plugin") + "/";
  testenv::WriteFile(share + "Corvatine.so", "library");
  EXPECT_TRUE(startup::WriteFirstStartEntries(share));
  EXPECT_EQ(s.GetString("PARSER", "Corvatines"), "1");
}

TEST(Startup, FirstStartPointsAtTheShippedDefinitionFiles) {
  SettingsStore& s = SettingsStore::Instance();
  const std::string share = testenv::MakeFolder("share-with-definitions") + "/";
  testenv::WriteFile(share + "MatchRefDefinitions.xml", "<PMML/>");
  testenv::WriteFile(share + "MessageReferences.xml", "<PMML/>");
  s.SetString("APPLICATION", "MessageReferenceXmlFile", "/etc/mine.xml");
  EXPECT_TRUE(startup::WriteFirstStartEntries(share));
  EXPECT_EQ(settings::MatchRefXmlFile(), share + "MatchRefDefinitions.xml");
  EXPECT_EQ(settings::MessageReferenceXmlFile(), "/etc/mine.xml");
  // A share folder without them (the first-start test's) names none.
  s.Remove("APPLICATION", "InstallDirectory");
  s.Remove("APPLICATION", "MatchRefXmlFile");
  s.Remove("APPLICATION", "MessageReferenceXmlFile");
  EXPECT_TRUE(startup::WriteFirstStartEntries(testenv::MakeFolder("share-without") + "/"));
  EXPECT_FALSE(s.Has("APPLICATION", "MatchRefXmlFile"));
  EXPECT_FALSE(s.Has("APPLICATION", "MessageReferenceXmlFile"));
}

TEST(Startup, FirstStartKeepsValuesTheUserSet) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "LogFile", "/var/log/mine");
  s.SetString("PARSER", "CheckDecimalPlaces", "0");
  startup::WriteFirstStartEntries("");
  EXPECT_EQ(s.GetString("APPLICATION", "LogFile"), "/var/log/mine");
  EXPECT_FALSE(settings::CheckDecimalPlaces());
  EXPECT_FALSE(s.Has("APPLICATION", "InstallDirectory"));
}

TEST(Startup, FirstStartKeepsTheHandbookFolderTheUserSet) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToHelpFiles", "/opt/manuals");
  EXPECT_TRUE(startup::WriteFirstStartEntries(testenv::MakeFolder("share") + "/"));
  EXPECT_EQ(s.GetString("APPLICATION", "PathToHelpFiles"), "/opt/manuals");
}

TEST(Startup, LogFileFromTempOnlyWhenEmpty) {
  SettingsStore& s = SettingsStore::Instance();
  unsetenv("TEMP");
  startup::NormalizeLogFile();
  EXPECT_FALSE(s.Has("APPLICATION", "LogFile"));
  setenv("TEMP", "/tmp/qvtemp", 1);
  startup::NormalizeLogFile();
  EXPECT_EQ(s.GetString("APPLICATION", "LogFile"), "/tmp/qvtemp");
  setenv("TEMP", "/elsewhere", 1);
  startup::NormalizeLogFile();
  EXPECT_EQ(s.GetString("APPLICATION", "LogFile"), "/tmp/qvtemp");
  unsetenv("TEMP");
}

TEST(Startup, Sr13BecomesSr21) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("PARSER", "StandardsRelease", "SR13");
  EXPECT_EQ(startup::NormalizeStandardsRelease(), "SR21");
  EXPECT_EQ(s.GetString("PARSER", "StandardsRelease"), "SR21");
  s.SetString("PARSER", "StandardsRelease", "SR19");
  EXPECT_EQ(startup::NormalizeStandardsRelease(), "SR19");
}

TEST(Startup, ExceptionTexts) {
  auto text = [](auto error) { return ApplicationExceptionText(std::make_exception_ptr(error)); };
  EXPECT_EQ(text(SException("Broken.", "BlockParser", 12)), "Broken.(BlockParser, 12)");
  EXPECT_EQ(text(RegexError("missing closing parenthesis at offset 3")),
            "Exception in evaluation of regular expression.\nmissing closing parenthesis at offset 3.");
  EXPECT_EQ(text(std::runtime_error("other")), "Exception in application.");
  EXPECT_EQ(text(42), "Exception in application.");
}

TEST(Startup, WindowTitleNamesRuleSourceAndRelease) {
  using mainwindow::RuleSourceText;
  EXPECT_EQ(RuleSourceText(0, "SR21"), " (File based rule engine, SR21)");
  EXPECT_EQ(RuleSourceText(1, "SR05"), " (Format from Swift Database, SR05)");
  EXPECT_EQ(RuleSourceText(2, "SR20"), " (Format from Secom Database, SR20)");
  EXPECT_EQ(RuleSourceText(2, "SR04"), " (Format from Secom Database,");
  EXPECT_EQ(RuleSourceText(0, "SR2x"), " (File based rule engine,");
  EXPECT_EQ(mainwindow::WindowTitle(mainwindow::FileRuleEngineText()), "Quorvale 2.9.3 (File based rule engine)");
}

TEST(Startup, DisplaySettingsAndColours) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetInt("GRID", "DateFormat", 1);
  s.SetInt("GRID", "DateSeparator", 5);
  s.SetInt("GRID", "ThousandSeparator", 7);
  s.SetInt("GRID_COLOR", "TopBackground", 0x123456);
  startup::LoadDisplaySettings();
  EXPECT_EQ(DisplayDatePattern(), "MM.dd.yyyy");
  EXPECT_EQ(DisplayDateSeparator(), ".");
  EXPECT_EQ(DisplayGroupingChar(), "");
  EXPECT_EQ(GetAppColors().topBackground, 0x123456u);
  EXPECT_EQ(GetAppColors().descriptionText, 0x646464u);
}

// The real program in batch mode: a fresh profile, the log, the error log and
// exit code 0 even when start-up reports a problem.
TEST(Startup, BatchRunOnFreshProfileEndsWithZero) {
  const std::string cmd = std::string(QV_BIN_DIR) +
                          "/quorvale /auto:yes \"/FILE:no such file.fin\" /LOG:batch.log /ERRLOG:err.txt";
  EXPECT_EQ(testenv::RunCommand(cmd), 0);
  const std::string log = testenv::ReadFile("batch.log");
  EXPECT_NE(log.find(": Start Application Quorvale (Build "), std::string::npos) << log;
  const std::string settings = testenv::ReadFile(platform::ConfigFolder() + "/settings.reg");
  EXPECT_NE(settings.find("\"StandardsRelease\"=\"SR21\""), std::string::npos) << settings;
  EXPECT_NE(settings.find("\"InstallDirectory\"=\""), std::string::npos) << settings;
}

// An interactive start hands the window what start-up had to say (shown as
// boxes once the window exists) and "/FILE:"; the window's exit code is the
// program's.
TEST(Startup, InteractiveStartHandsMessagesAndFileToTheWindow) {
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "InstallDirectory", "/opt/somewhere/");
  s.SetString("APPLICATION", "PathToRuleFiles", "");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  const char* argv[] = {"quorvale", "/FILE:my file.fin", "/LOG:start.log"};
  WindowStart seen;
  const int code = RunApplication(3, argv, [&seen](const WindowStart& start) {
    seen = start;
    return 7;
  });
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(seen.fatal);
  EXPECT_EQ(seen.messageFilePath, "my file.fin");
  EXPECT_EQ(seen.ruleSource, 0);
  EXPECT_EQ(seen.release, "SR21");
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0].text, "Error in Application Setup: 'PathToRuleFiles' is empty.");
  EXPECT_EQ(seen.messages[0].style, static_cast<unsigned>(msgbox::kIconWarning));
  // Nothing was shown meanwhile: the batch presenter would have logged it.
  EXPECT_EQ(testenv::ReadFile("start.log").find("PathToRuleFiles"), std::string::npos);
}

}  // namespace
