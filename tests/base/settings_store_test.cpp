#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/LogSink.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRoot[] = "[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale";

// Every test gets an empty profile of its own and records the store's log lines.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int count = 0;
    config_ = testenv::MakeFolder("store-profile-" + std::to_string(++count));
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    folder_ = config_ + "/Halvardtek/Quorvale";
    path_ = folder_ + "/settings.reg";
    SettingsStore::ResetForTest();
    logsink::Attach([this](const std::string& line) { log_.push_back(line); });
  }
  void TearDown() override {
    logsink::Detach();
    SettingsStore::ResetForTest();
    setenv("XDG_CONFIG_HOME", (testenv::Root() + "/config").c_str(), 1);
  }

  SettingsStore& Store() { return SettingsStore::Instance(); }
  // A new instance, as another run of the program would see the profile.
  SettingsStore& Reopened() {
    SettingsStore::ResetForTest();
    return SettingsStore::Instance();
  }
  void WriteProfile(const std::string& bytes) {
    fs::create_directories(folder_);
    testenv::WriteFile(path_, bytes);
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::string config_, folder_, path_;
  std::vector<std::string> log_;
};

TEST_F(SettingsStoreTest, EmptyProfileGivesTheDefaultsAndCreatesNothing) {
  EXPECT_TRUE(settings::ShowWarnings());
  EXPECT_TRUE(settings::RemoveMessageWrapper());
  EXPECT_TRUE(settings::UserBulkInsert());
  EXPECT_FALSE(settings::UserBulkInsertIsExactly1());
  EXPECT_TRUE(settings::CheckConstraints());
  EXPECT_FALSE(settings::Corvatines());
  EXPECT_FALSE(settings::IgnoreOrderErrors());
  EXPECT_FALSE(settings::ShowBlock1());
  EXPECT_EQ(settings::LogLevel(), 0);
  EXPECT_EQ(settings::MaxMessageSize(), 9800);
  EXPECT_EQ(settings::FormatDataBase(), 1);
  EXPECT_EQ(settings::MainWinPosLeft(), -1);
  EXPECT_EQ(settings::MainWinPosBottom(), -1);
  EXPECT_EQ(settings::TimeFrameForSelection(), 7);
  EXPECT_EQ(settings::MessageRangeTo(), 10);
  EXPECT_EQ(settings::ThousandSeparator(), 2);
  EXPECT_EQ(settings::DateSeparator(), 0);
  EXPECT_EQ(settings::MaxMessageLimitText(), "");
  EXPECT_EQ(settings::MaxMessageLimit(), 99999);
  EXPECT_EQ(settings::ShowCompctMode(), 0);
  EXPECT_EQ(settings::GridLevelText(), "");
  EXPECT_EQ(settings::AttributeSeparator(), " | ");
  EXPECT_EQ(settings::TopBackground(), 0xE0FFFFu);
  EXPECT_EQ(settings::DetailBackground(), 0xFFFFFFu);
  EXPECT_EQ(settings::AttributeText(), 0x000000u);
  EXPECT_EQ(settings::DescriptionText(), 0x646464u);
  EXPECT_EQ(settings::AttributeBackground(), 0xFFE6E6u);
  EXPECT_EQ(settings::DetailSpecText(), 0xFF6464u);
  EXPECT_EQ(Store().GetString("PARSER", "Nothing", "fallback"), "fallback");
  EXPECT_EQ(Store().GetInt("PARSER", "Nothing", -7), -7);
  EXPECT_FALSE(Store().Has("PARSER", "ShowWarnings"));
  EXPECT_TRUE(Store().Snapshot().empty());
  EXPECT_FALSE(fs::exists(config_ + "/Halvardtek"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsStoreTest, FlagReadingsOfStoredTexts) {
  struct Case {
    const char* text;
    bool iff1;
    bool unless0;
  } cases[] = {{"1", true, true}, {"0", false, false}, {"yes", false, true},
               {"", false, true}, {" 1", false, true}, {"01", false, true}};
  for (const auto& c : cases) {
    Store().SetString("PARSER", "IgnoreOrderErrors", c.text);
    Store().SetString("PARSER", "ShowWarnings", c.text);
    Store().SetString("PARSER", "Corvatines", c.text);
    Store().SetString("DATABASE", "CheckConstraints", c.text);
    EXPECT_EQ(settings::IgnoreOrderErrors(), c.iff1) << c.text;
    EXPECT_EQ(settings::ShowWarnings(), c.unless0) << c.text;
    EXPECT_EQ(settings::Corvatines(), c.unless0) << c.text;
    EXPECT_EQ(settings::CheckConstraints(), c.unless0) << c.text;
  }
  // Integers stored for a flag read by their decimal text.
  Store().SetInt("PARSER", "CheckEndOfLine", 1);
  EXPECT_TRUE(settings::CheckEndOfLine());
}

TEST_F(SettingsStoreTest, NumbersHeldAsTextAndRangedNumbers) {
  Store().SetInt("APPLICATION", "DatabaseFilterType", 2);
  EXPECT_EQ(settings::DatabaseFilterType(), 2);
  Store().SetInt("APPLICATION", "DatabaseFilterType", 5);
  EXPECT_EQ(settings::DatabaseFilterType(), 0);
  Store().SetString("GRID", "GridLevel", "4");
  EXPECT_EQ(settings::GridLevel(), 4);
  Store().SetString("PARSER", "MaxMessageLimit", "250 messages");
  EXPECT_EQ(settings::MaxMessageLimit(), 250);
  Store().SetString("PARSER", "MaxMessageLimit", "none");
  EXPECT_EQ(settings::MaxMessageLimit(), 0);
}

TEST_F(SettingsStoreTest, HandWrittenProfileUsesTheExactKeyNames) {
  WriteProfile(std::string("REGEDIT4\r\n\r\n") + kRoot + "\\GRID]\r\n\"ShowCompctMode\"=\"2\"\r\n\r\n" +
               kRoot + "\\PATH]\r\n\"XML_EPXORT_DIRECTORY\"=\"/x\"\r\n\"LOAD_DIRECTORY\"=\"/in\"\r\n\r\n" +
               kRoot + "\\GRID_COLOR]\r\n\"TopBackground\"=dword:00ff0000\r\n");
  EXPECT_EQ(settings::ShowCompctMode(), 2);
  EXPECT_EQ(settings::XmlExportDirectory(), "/x");
  EXPECT_EQ(settings::LoadDirectory(), "/in");
  EXPECT_EQ(settings::TopBackground(), 0xFF0000u);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SettingsStoreTest, TypesSurviveAReloadAndConvertOnRequest) {
  Store().SetInt("APPLICATION", "LogLevel", 30);
  Store().SetInt("GRID_COLOR", "TopBackground", -2);
  Store().SetString("PARSER", "MaxMessageLimit", "42abc");
  Store().SetString("PARSER", "FilterMsgType", "515;940");
  Store().SetString("APPLICATION", "LogFile", "C:\\logs \"x\" \xE9");
  const std::string file = testenv::ReadFile(path_);
  EXPECT_NE(file.find("\"LogLevel\"=dword:0000001e\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\"TopBackground\"=dword:fffffffe\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\"LogFile\"=\"C:\\\\logs \\\"x\\\" \xE9\"\r\n"), std::string::npos) << file;

  SettingsStore& again = Reopened();
  EXPECT_EQ(again.GetInt("APPLICATION", "LogLevel", 0), 30);
  EXPECT_EQ(again.GetString("APPLICATION", "LogLevel"), "30");
  EXPECT_EQ(again.GetInt("GRID_COLOR", "TopBackground", 0), -2);
  EXPECT_EQ(again.GetInt("PARSER", "MaxMessageLimit", 0), 42);
  EXPECT_EQ(again.GetInt("PARSER", "FilterMsgType", 9), 515);
  EXPECT_EQ(again.GetString("APPLICATION", "LogFile"), "C:\\logs \"x\" \xE9");
  for (const auto& section : again.Snapshot()) {
    for (const auto& v : section.values) {
      const bool is_int = v.name == "LogLevel" || v.name == "TopBackground";
      EXPECT_EQ(v.type == SettingsStore::ValueType::kInt, is_int) << v.name;
    }
  }
  // Writing a key with the other type changes its type.
  again.SetString("APPLICATION", "LogLevel", "3");
  EXPECT_NE(testenv::ReadFile(path_).find("\"LogLevel\"=\"3\""), std::string::npos);
}

TEST_F(SettingsStoreTest, TextToNumberConversion) {
  struct Case {
    const char* text;
    std::int32_t number;
  } cases[] = {{"17", 17},
               {"  -5x", -5},
               {"+8", 8},
               {"abc", 0},
               {"", 0},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) {
    Store().SetString("X", "N", c.text);
    EXPECT_EQ(Store().GetInt("X", "N", 123), c.number) << c.text;
  }
}

TEST_F(SettingsStoreTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
  Store().SetString("application", "logfile", "one");
  EXPECT_EQ(Store().GetString("APPLICATION", "LogFile"), "one");
  Store().SetString("APPLICATION", "LOGFILE", "two");
  EXPECT_TRUE(Reopened().Has("Application", "LogFile"));
  const auto snapshot = Store().Snapshot();
  ASSERT_EQ(snapshot.size(), 1u);
  EXPECT_EQ(snapshot[0].name, "application");
  ASSERT_EQ(snapshot[0].values.size(), 1u);
  EXPECT_EQ(snapshot[0].values[0].name, "logfile");
  EXPECT_EQ(snapshot[0].values[0].text, "two");
  Store().Remove("APPLICATION", "LOGFILE");
  EXPECT_FALSE(Store().Has("application", "logfile"));
}

TEST_F(SettingsStoreTest, RemoveSectionTakesTheSectionsBelowIt) {
  Store().SetString("A", "k", "1");
  Store().SetString("A\\B", "k", "2");
  Store().SetString("AB", "k", "3");
  Store().RemoveSection("a");
  SettingsStore& again = Reopened();
  EXPECT_FALSE(again.Has("A", "k"));
  EXPECT_FALSE(again.Has("A\\B", "k"));
  EXPECT_EQ(again.GetString("AB", "k"), "3");
}

TEST_F(SettingsStoreTest, ChangesByAnotherProcessAreSeen) {
  Store().SetString("PARSER", "FilterMsgType", "515");
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "515");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SettingsStore::ResetForTest();
    SettingsStore::Instance().SetString("PARSER", "FilterMsgType", "940");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "940");
}

TEST_F(SettingsStoreTest, DirectFileWritesAreSeenEvenAtTheSameSize) {
  const std::string head = std::string("REGEDIT4\r\n\r\n") + kRoot + "\\PARSER]\r\n\"FilterMsgType\"=\"";
  WriteProfile(head + "515\"\r\n");
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "515");
  struct stat before {};
  ASSERT_EQ(stat(path_.c_str(), &before), 0);
  // Same size, same inode; only the modification time (to the nanosecond) tells.
  testenv::WriteFile(path_, head + "940\"\r\n");
  timespec times[2] = {before.st_atim, before.st_mtim};
  times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
  ASSERT_EQ(utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "940");
  fs::remove(path_);
  EXPECT_FALSE(Store().Has("PARSER", "FilterMsgType"));
}

TEST_F(SettingsStoreTest, WritesLeaveNoTemporaryFilesAndAPrivateFile) {
  for (int i = 0; i < 5; ++i) Store().SetInt("APPLICATION", "LogLevel", i);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.reg"});
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u);
  EXPECT_EQ(Reopened().GetInt("APPLICATION", "LogLevel", -1), 4);
}

TEST_F(SettingsStoreTest, WrittenFileLayout) {
  Store().SetString("", "", "root default");
  Store().SetString("PARSER", "ShowWarnings", "1");
  Store().SetInt("PARSER", "MaxMessageSize", 9800);
  EXPECT_EQ(testenv::ReadFile(path_),
            std::string("REGEDIT4\r\n\r\n") + kRoot + "]\r\n@=\"root default\"\r\n\r\n" + kRoot +
                "\\PARSER]\r\n\"ShowWarnings\"=\"1\"\r\n\"MaxMessageSize\"=dword:00002648\r\n\r\n");
}

// A profile with every kind of damage: what is readable stays readable, and the
// original bytes survive beside the file that replaces them.
TEST_F(SettingsStoreTest, DamagedProfileIsReadWherePossibleAndKeptBeforeReplacement) {
  const std::string damaged =
      std::string("REGEDIT4\r\n\r\n") + kRoot + "\\APPLICATION]\r\n\"LogLevel\"=dword:00000003\r\n" +
      "this line means nothing\r\n" + std::string("\"Binary\"=\"a\0b\"\r\n", 16) + "\"Long\"=\"" +
      std::string(1100000, 'x') + "\"\r\n" + "\"LogFile\"=\"/var/log\"\r\n\r\n" +
      "[HKEY_LOCAL_MACHINE\\Software\\Elsewhere]\r\n\"Foreign\"=\"1\"\r\n\r\n" + kRoot +
      "\\CUSTOM]\r\n\"Mine\"=\"kept\"\r\n\"Multi\"=hex(7):41,00,00,\\\r\n  00\r\n" + "\"Unclosed=\"x\r\n";
  WriteProfile(damaged);

  EXPECT_EQ(Store().GetInt("APPLICATION", "LogLevel", 0), 3);
  EXPECT_EQ(Store().GetString("APPLICATION", "LogFile"), "/var/log");
  EXPECT_EQ(Store().GetString("CUSTOM", "Mine"), "kept");
  EXPECT_FALSE(Store().Has("APPLICATION", "Long"));
  EXPECT_FALSE(Store().Has("APPLICATION", "Binary"));
  EXPECT_FALSE(Store().Has("CUSTOM", "Multi"));
  EXPECT_FALSE(Store().Has("", "Foreign"));
  EXPECT_TRUE(Logged("line 5: unreadable line"));
  EXPECT_TRUE(Logged("line 6: binary bytes"));
  EXPECT_TRUE(Logged("line 7: line too long"));
  EXPECT_TRUE(Logged("HKEY_LOCAL_MACHINE"));
  EXPECT_TRUE(Logged("hex(7) skipped"));
  EXPECT_TRUE(Logged("is damaged"));
  // Reading leaves the file alone, however often.
  const std::size_t logged = log_.size();
  EXPECT_EQ(Store().GetString("CUSTOM", "Mine"), "kept");
  EXPECT_EQ(log_.size(), logged);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"settings.reg"});

  Store().SetString("PARSER", "ShowWarnings", "0");
  const auto names = FolderEntries();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "settings.reg");
  ASSERT_EQ(names[1].size(), std::string("settings.reg.damaged-YYYYMMDD-HHMMSS").size()) << names[1];
  EXPECT_EQ(names[1].rfind("settings.reg.damaged-20", 0), 0u) << names[1];
  EXPECT_EQ(names[1][29], '-');
  EXPECT_EQ(testenv::ReadFile(folder_ + "/" + names[1]), damaged);
  EXPECT_TRUE(Logged("kept as " + folder_ + "/" + names[1]));

  SettingsStore& again = Reopened();
  EXPECT_EQ(again.GetInt("APPLICATION", "LogLevel", 0), 3);
  EXPECT_EQ(again.GetString("APPLICATION", "LogFile"), "/var/log");
  EXPECT_EQ(again.GetString("CUSTOM", "Mine"), "kept");
  EXPECT_EQ(again.GetString("PARSER", "ShowWarnings"), "0");
  // The new file is sound: a further write keeps no further copy.
  again.SetString("PARSER", "ShowWarnings", "1");
  EXPECT_EQ(FolderEntries().size(), 2u);
}

TEST_F(SettingsStoreTest, FileWithoutHeaderOrWithBinaryGarbage) {
  WriteProfile(std::string(kRoot) + "\\PARSER]\n\"FilterMsgType\"=\"103\"\n");
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "103");
  EXPECT_TRUE(Logged("no registry header"));

  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  WriteProfile(garbage);
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType", "gone"), "gone");
  Store().SetString("PARSER", "FilterMsgType", "940");
  EXPECT_EQ(FolderEntries().size(), 2u);
  EXPECT_EQ(Reopened().GetString("PARSER", "FilterMsgType"), "940");
}

TEST_F(SettingsStoreTest, EveryCutOfAProfileReadsWithoutHarm) {
  const std::string whole = std::string("REGEDIT4\r\n\r\n") + kRoot +
                            "\\A]\r\n\"S\"=\"x\\\\y\"\r\n\"N\"=dword:0000001e\r\n\"H\"=hex(2):41,\\\r\n"
                            "  42,00\r\n\"D\"=-\r\n[-" +
                            (kRoot + 1) + "\\B]\r\n";
  for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
    WriteProfile(whole.substr(0, cut) + std::string(cut % 3, ' '));  // sizes differ: always reloaded
    Store().GetString("A", "S");
  }
  EXPECT_EQ(Store().GetString("A", "H"), "AB");
  EXPECT_EQ(Store().GetInt("A", "N", 0), 30);
}

TEST_F(SettingsStoreTest, UnreadableProfileIsKeptAside) {
  // A folder where the file should be cannot be read by anyone, root included.
  fs::create_directories(path_);
  testenv::WriteFile(path_ + "/inside", "x");
  EXPECT_EQ(Store().GetString("PARSER", "ShowWarnings", "d"), "d");
  EXPECT_TRUE(Logged("is not a regular file"));
  Store().SetString("PARSER", "ShowWarnings", "0");
  EXPECT_EQ(Reopened().GetString("PARSER", "ShowWarnings"), "0");
  EXPECT_EQ(FolderEntries().size(), 2u);
}

TEST_F(SettingsStoreTest, UnreadableByPermissions) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteProfile(std::string("REGEDIT4\r\n\r\n") + kRoot + "\\PARSER]\r\n\"ShowWarnings\"=\"0\"\r\n");
  chmod(path_.c_str(), 0);
  EXPECT_TRUE(settings::ShowWarnings());
  EXPECT_TRUE(Logged("cannot be read"));
  Store().SetString("PARSER", "CheckEndOfLine", "1");
  EXPECT_EQ(FolderEntries().size(), 2u);
}

TEST_F(SettingsStoreTest, FailedWriteIsLoggedAndTheValueStaysForThisRun) {
  // The profile folder cannot be created under a plain file.
  const std::string blocker = config_ + "/blocker";
  testenv::WriteFile(blocker, "x");
  setenv("XDG_CONFIG_HOME", blocker.c_str(), 1);
  SettingsStore::ResetForTest();
  EXPECT_NO_THROW(Store().SetString("PARSER", "FilterMsgType", "515"));
  EXPECT_TRUE(Logged("cannot be written"));
  EXPECT_EQ(Store().GetString("PARSER", "FilterMsgType"), "515");
}

TEST_F(SettingsStoreTest, NamesThatCannotBeWrittenAreRefused) {
  Store().SetString("PARSER", "Bad\r\nName", "x");
  Store().SetString("PARSER", "Big", std::string(SettingsStore::kMaxValueBytes + 1, 'x'));
  Store().SetString("PARSER", "Multi", "line one\r\nline two");
  EXPECT_FALSE(Store().Has("PARSER", "Bad\r\nName"));
  EXPECT_FALSE(Store().Has("PARSER", "Big"));
  EXPECT_EQ(Reopened().GetString("PARSER", "Multi"), "line one\r\nline two");
  EXPECT_TRUE(Logged("not stored"));
}

}  // namespace
