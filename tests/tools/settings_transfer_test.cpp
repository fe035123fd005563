// Runs the built settings-export and settings-import programs in a folder of
// their own, against test profiles named by XDG_CONFIG_HOME.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/SettingsStore.h"
#include "common/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// The key line every export starts with, without its closing bracket. Tests append "]" or a
// subsection such as "\\PARSER]".
const std::string kKey = "[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale";

class SettingsTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A counter shared by all tests in this process keeps each test's folders apart.
    static int count = 0;
    const std::string n = std::to_string(++count);
    work_ = testenv::MakeFolder("transfer-work-" + n);
    profile_a_ = testenv::MakeFolder("transfer-a-" + n);
    profile_b_ = testenv::MakeFolder("transfer-b-" + n);
  }
  void TearDown() override {
    // Resets the store and restores the suite's own config folder, so later tests do not read a
    // test profile.
    SettingsStore::ResetForTest();
    setenv("XDG_CONFIG_HOME", (testenv::Root() + "/config").c_str(), 1);
  }

  // The store of a profile, as this process sees it now.
  SettingsStore& Profile(const std::string& config) {
    // The environment variable is changed first, then the store is reset, so Instance is built
    // again under the new profile path.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    SettingsStore::ResetForTest();
    return SettingsStore::Instance();
  }
  std::string SettingsFile(const std::string& config) const {
    return config + "/Halvardtek/Quorvale/settings.reg";
  }
  // Runs a tool in the work folder; returns its exit code, keeps its stderr.
  int Run(const std::string& tool, const std::string& config, const std::string& args = "") {
    const std::string command = "cd '" + work_ + "' && XDG_CONFIG_HOME='" + config + "' '" + QV_BIN_DIR +
                                "/" + tool + "' " + args + " >'" + work_ + "/.stdout' 2>'" + work_ +
                                "/.stderr'";
    const int code = testenv::RunCommand(command);
    stdout_ = testenv::ReadFile(work_ + "/.stdout");
    stderr_ = testenv::ReadFile(work_ + "/.stderr");
    fs::remove(work_ + "/.stdout");
    fs::remove(work_ + "/.stderr");
    return code;
  }
  std::string TransferFile() const { return work_ + "/Quorvale.reg"; }

  std::string work_, profile_a_, profile_b_, stdout_, stderr_;
};

// Sections and values with their types, one line each.
std::string Render(const std::vector<SettingsStore::Section>& sections) {
  std::string s;
  for (const auto& sec : sections) {
    s += "[" + sec.name + "]\n";
    for (const auto& v : sec.values) {
      s += v.name + "=" +
           (v.type == SettingsStore::ValueType::kInt ? "#" + std::to_string(v.number) : "'" + v.text + "'") +
           "\n";
    }
  }
  return s;
}

// Writes the little-endian byte-order mark, then each UTF-16 unit low byte first; u"A" gives FF FE
// 41 00.
std::string Utf16File(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

TEST_F(SettingsTransferTest, ExportReadBackByImportGivesTheSameStore) {
  SettingsStore& a = Profile(profile_a_);
  // The values cover a negative number, quotes, CR LF and a high byte, an empty section and name,
  // a nested section, and a section emptied by Remove.
  a.SetString("APPLICATION", "InstallDirectory", "C:\\Program Files\\Quorvale\\");
  a.SetInt("APPLICATION", "LogLevel", 3);
  a.SetInt("APPLICATION", "MainWinPosLeft", -1);
  a.SetString("PARSER", "ReplaceThis", "say \"hi\"\r\n\xE9");
  a.SetString("PARSER", "ShowWarnings", "0");
  a.SetInt("GRID_COLOR", "TopBackground", 0xE0FFFF);
  a.SetString("", "", "root default");
  a.SetString("Custom\\Deeper", "Key", "");
  a.SetString("Empty", "gone", "x");
  a.Remove("Empty", "gone");
  const std::string before = Render(a.Snapshot());

  // Extra arguments must be ignored, with nothing printed on either stream.
  EXPECT_EQ(Run("settings-export", profile_a_, "ignored --arguments"), 0);
  EXPECT_EQ(stdout_ + stderr_, "");
  const std::string exported = testenv::ReadFile(TransferFile());
  EXPECT_EQ(exported.rfind("REGEDIT4\r\n\r\n" + kKey + "]\r\n", 0), 0u) << exported;
  // Every LF must follow a CR. The header rules out an LF at position 0.
  for (std::size_t i = 0; i < exported.size(); ++i) {
    if (exported[i] == '\n') {
      ASSERT_EQ(exported[i - 1], '\r') << "bare LF at " << i;
    }
  }

  EXPECT_EQ(Run("settings-import", profile_b_), 0);
  EXPECT_EQ(stdout_ + stderr_, "");
  EXPECT_EQ(Render(Profile(profile_b_).Snapshot()), before);
  EXPECT_EQ(Profile(profile_b_).GetString("PARSER", "ReplaceThis"), "say \"hi\"\r\n\xE9");
}

// A registry-editor file in UTF-16. dword:0000001e is hex for 30. "=-" removes a value and "[-…]"
// removes a section. A key outside the program's own key is skipped with a warning naming it.
TEST_F(SettingsTransferTest, ImportsAUnicodeExportOfTheRegistryEditor) {
  Profile(profile_a_).SetString("PARSER", "FilterMsgType", "515");
  Profile(profile_a_).SetString("PARSER", "Obsolete", "x");
  Profile(profile_a_).SetString("OLD", "k", "v");
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n"
      u"\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale\\APPLICATION]\r\n"
      u"\"LogLevel\"=dword:0000001e\r\n"
      u"\"InstallDirectory\"=\"C:\\\\Program Files\\\\Q \\\"x\\\"\"\r\n"
      u"\"LogFile\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,\\\r\n"
      u"  6c,00,e9,00,ac,20,00,00\r\n"
      u"\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale\\PARSER]\r\n"
      u"\"Obsolete\"=-\r\n"
      u"\"CheckEndOfLine\"=\"1\"\r\n"
      u"\r\n"
      u"[-HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale\\OLD]\r\n"
      u"\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Elsewhere]\r\n"
      u"\"Foreign\"=\"1\"\r\n";
  testenv::WriteFile(TransferFile(), Utf16File(text));

  EXPECT_EQ(Run("settings-import", profile_a_), 0);
  EXPECT_EQ(stdout_, "");
  EXPECT_NE(stderr_.find("Elsewhere"), std::string::npos) << stderr_;
  // A UTF-16 unit above 0xFF cannot be stored as one byte; it is reported and, per the LogFile
  // expectation, becomes '?'.
  EXPECT_NE(stderr_.find("above 0xFF"), std::string::npos) << stderr_;

  SettingsStore& a = Profile(profile_a_);
  EXPECT_EQ(a.GetInt("APPLICATION", "LogLevel", 0), 30);
  EXPECT_EQ(a.GetString("APPLICATION", "InstallDirectory"), "C:\\Program Files\\Q \"x\"");
  EXPECT_EQ(a.GetString("APPLICATION", "LogFile"), "%TEMP%\\l\xE9?");
  EXPECT_EQ(a.GetString("PARSER", "CheckEndOfLine"), "1");
  EXPECT_EQ(a.GetString("PARSER", "FilterMsgType"), "515");  // merged, not replaced
  EXPECT_FALSE(a.Has("PARSER", "Obsolete"));
  EXPECT_FALSE(a.Has("OLD", "k"));
  for (const auto& section : a.Snapshot()) {
    EXPECT_EQ(section.name.find("Elsewhere"), std::string::npos);
    for (const auto& v : section.values) EXPECT_NE(v.name, "Foreign");
  }
}

TEST_F(SettingsTransferTest, ImportWithoutAFileOrWithAMalformedOneChangesNothing) {
  Profile(profile_a_).SetString("PARSER", "FilterMsgType", "515");
  const std::string settings = testenv::ReadFile(SettingsFile(profile_a_));
  struct stat before {};
  ASSERT_EQ(stat(SettingsFile(profile_a_).c_str(), &before), 0);

  // With no transfer file, the import exits 0 silently. For the empty profile it creates nothing.
  EXPECT_EQ(Run("settings-import", profile_a_), 0);
  EXPECT_EQ(stdout_ + stderr_, "");
  EXPECT_EQ(Run("settings-import", profile_b_), 0);
  EXPECT_FALSE(fs::exists(profile_b_ + "/Halvardtek"));

  // The four inputs are: empty; a wrong header; an unterminated quoted name; and a 15-byte text
  // with NUL bytes and a byte-order mark after the header.
  const std::string malformed[] = {
      "",
      "not a registry file\r\n" + kKey + "\\PARSER]\r\n\"FilterMsgType\"=\"940\"\r\n",
      "REGEDIT4\r\n" + kKey + "\\PARSER]\r\n\"FilterMsgType\"=\"940\"\r\n\"broken\r\n",
      std::string("REGEDIT4\r\n\0\0\0\xff\xfe", 15),
  };
  for (const auto& file : malformed) {
    testenv::WriteFile(TransferFile(), file);
    EXPECT_EQ(Run("settings-import", profile_a_), 0);
    EXPECT_NE(stderr_.find("nothing imported"), std::string::npos) << stderr_;
  }
  struct stat after {};
  ASSERT_EQ(stat(SettingsFile(profile_a_).c_str(), &after), 0);
  EXPECT_EQ(testenv::ReadFile(SettingsFile(profile_a_)), settings);
  // Replacing the file with a new one would give a new inode.
  EXPECT_EQ(after.st_ino, before.st_ino);  // not even rewritten

  // A folder in place of the file: still exit code 0.
  fs::remove(TransferFile());
  // A folder named like the transfer file makes reading and writing fail. Both tools still exit 0,
  // and the export reports the failure on stderr.
  fs::create_directory(TransferFile());
  EXPECT_EQ(Run("settings-import", profile_a_), 0);
  EXPECT_EQ(Run("settings-export", profile_a_), 0);
  EXPECT_NE(stderr_, "");
}

TEST_F(SettingsTransferTest, ExportTwiceReplacesTheFile) {
  Profile(profile_a_).SetString("PARSER", "FilterMsgType", "515");
  EXPECT_EQ(Run("settings-export", profile_a_), 0);
  EXPECT_NE(testenv::ReadFile(TransferFile()).find("\"515\""), std::string::npos);

  Profile(profile_a_).SetString("PARSER", "FilterMsgType", "940");
  EXPECT_EQ(Run("settings-export", profile_a_), 0);
  const std::string second = testenv::ReadFile(TransferFile());
  EXPECT_NE(second.find("\"FilterMsgType\"=\"940\"\r\n"), std::string::npos) << second;
  EXPECT_EQ(second.find("515"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work_)) names.push_back(e.path().filename());
  // The work folder must hold only the transfer file, with no temporary or backup file left beside
  // it.
  EXPECT_EQ(names, std::vector<std::string>{"Quorvale.reg"});

  // An empty profile exports the bare key and creates no profile.
  EXPECT_EQ(Run("settings-export", profile_b_), 0);
  // The expected file is the header, the bare key line and a closing blank line.
  EXPECT_EQ(testenv::ReadFile(TransferFile()), "REGEDIT4\r\n\r\n" + kKey + "]\r\n\r\n");
  EXPECT_FALSE(fs::exists(profile_b_ + "/Halvardtek"));
}

}  // namespace
