/*
 * Tests the parameter file reader. ParseFile turns an ini-style stream into section, key and value
 * entries. The SParams singleton finds the file, creates it with default entries when it is
 * missing, and answers lookups. ResetForTest must come before Instance so that the path and
 * settings in force are read again.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"

namespace {

// fmemopen reads the string's own buffer, so text must stay alive until fclose.
std::vector<ParameterEntry> Parse(const std::string& text) {
  std::FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  auto entries = SParams::ParseFile(f, "test.ini");
  std::fclose(f);
  return entries;
}

// Writes one line per entry as section|key|value, so an entry outside any section starts with a
// bar.
std::string Render(const std::vector<ParameterEntry>& entries) {
  std::string s;
  for (const auto& e : entries) s += e.section + "|" + e.key + "|" + e.value + "\n";
  return s;
}

// An unclosed "[" opens no section, and text after "]" is ignored. Values are trimmed of spaces,
// tabs and CR. Lines starting with # or ; are skipped, as are lines with no key, no "=" or an
// empty value. A key ends at its first space, and only the first "=" splits, so "K==x" gives "=x".
// Quote handling keeps a lone quote from "\"\"". Duplicate keys are both kept.
TEST(ParameterFile, LineRules) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[DATABASE]\nTimeout = 600\n", "DATABASE|Timeout|600\n"},
      {"Key=Value\n", "|Key|Value\n"},
      {"[NOCLOSE\nA=1\n", "|A|1\n"},
      {"[S1]x\r\nA = \t spaced \t\r\n", "S1|A|spaced\n"},
      {"#A=1\n;B=2\nC=3\n", "|C|3\n"},
      {"A=\nB=   \nC\n = 5\n", ""},
      {"A=\"quoted\"\n", "|A|quoted\n"},
      {"A=\"\n", "|A|\n"},
      {"A=\"\"\n", "|A|\"\n"},
      {"A=open\"\n", "|A|open\n"},
      {"two words = v\n", "|two|v\n"},
      {"A=1\nA=2\n", "|A|1\n|A|2\n"},
      {"K==x\n", "|K|=x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(Parse(c.text)), c.expected) << c.text;
}

TEST(ParameterFile, OverLongLinesAndKeysAreCutNotSplit) {
  // A line longer than 999 characters must not be read as further lines.
  std::string text = "A=" + std::string(1200, 'x') + "B=oops\nC=ok\n";
  // The line is cut at 999 characters, so the value keeps 997 after "A=". The rest of the line,
  // including "B=oops", is thrown away rather than read as a new line.
  auto entries = Parse(text);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].value.size(), 997u);
  EXPECT_EQ(entries[1].key, "C");
  // A 100-character key yields no entry, while a 99-character key is kept.
  EXPECT_EQ(Render(Parse(std::string(100, 'k') + "=v\n" + std::string(99, 'k') + "=w\n")),
            "|" + std::string(99, 'k') + "|w\n");
  // Embedded NUL bytes, bytes above 0x7F and a bracketed NUL must not make parsing throw.
  std::string binary("\0\xff=\x01\n[\0]\nZ=\x80\n", 13);
  EXPECT_NO_THROW(Parse(binary));
}

// With no install directory set, the file is looked for in the current folder and written out with
// defaults.
TEST(ParameterFile, MissingFileIsCreatedWithDefaultsAndFirstEntryWins) {
  SParams::ResetForTest();
  SParams& p = SParams::Instance();
  EXPECT_EQ(p.Path(), "./Quorvale.ini");
  bool found = false;
  EXPECT_EQ(p.Lookup("DATABASE", "Timeout", found), "600");
  EXPECT_TRUE(found);
  // Section names match case-sensitively, and found is set back to false on a miss.
  EXPECT_EQ(p.Lookup("database", "Timeout", found), "");
  EXPECT_FALSE(found);
  const std::string text = testenv::ReadFile("Quorvale.ini");
  EXPECT_NE(text.find("[APPLICATION]\nLogFile = ./TessaronLog.txt\n\n[DATABASE]\nTimeout =          600\n"
                      "ConnectionString = Provider=Microsoft.Jet.OLEDB.4.0;Data Source="),
            std::string::npos);
}

// The directory setting ends with a slash because the file name is appended directly.
TEST(ParameterFile, LocatedInInstallDirectory) {
  const std::string dir = testenv::MakeFolder("install") + "/";
  testenv::WriteFile(dir + "Quorvale.ini", "[DATABASE]\nOther=1\nTimeout=30\nTimeout=40\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", dir);
  SParams::ResetForTest();
  SParams& p = SParams::Instance();
  EXPECT_EQ(p.Path(), dir + "Quorvale.ini");
  bool found = false;
  // Of the two Timeout entries, the first one wins.
  EXPECT_EQ(p.Lookup("DATABASE", "Timeout", found), "30");
}

// A missing folder makes Instance itself throw, during construction of the singleton.
TEST(ParameterFile, UnopenableFileRaises) {
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", "/nonexistent-folder/qv/");
  SParams::ResetForTest();
  try {
    SParams::Instance();
    FAIL() << "expected SException";
  } catch (const SException& e) {
    EXPECT_EQ(e.Text(), "Can't open parameter file /nonexistent-folder/qv/Quorvale.ini(SParams, 95)");
  }
}

}  // namespace
