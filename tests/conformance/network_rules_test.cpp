// The network validated rules of the shipped rule base, through the real
// parser with the Corvatine plug-in of the build tree loaded.
//
// Every tests/conformance/network_rules/*.cases file is a table of messages
// (a new type is covered by adding its file). Lines:
//   # ...              a comment
//   @type 103          the message type of the cases below (three digits)
//   @valid             a case: the message below must be accepted, no error
//   @reject D75        a case: the message below must be rejected, and every
//                      error it gets must come from a rule with that code
//   @flag STP          block 3 of the message before: {3:{119:STP}}
//   anything else      a line of the text block of the current case
// Each rejected case is meant to break one rule and pass every syntax check,
// so an error of another kind fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"

namespace {

const std::string kCases = std::string(QV_TEST_SOURCE_DIR) + "/conformance/network_rules";

struct RuleCase {
  std::string place;  // file:line of its @valid/@reject
  std::string type;
  std::string flag;
  std::string code;  // empty: valid
  std::vector<std::string> lines;
};

std::vector<RuleCase> ReadCases(const std::string& path) {
  std::vector<RuleCase> cases;
  std::istringstream in(testenv::ReadFile(path));
  std::string line, type, flag;
  int number = 0;
  const std::string name = std::filesystem::path(path).filename().string();
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("@type ", 0) == 0) {
      type = line.substr(6);
    } else if (line.rfind("@flag ", 0) == 0) {
      flag = line.substr(6);
    } else if (line == "@valid" || line.rfind("@reject ", 0) == 0) {
      cases.push_back(RuleCase{name + ":" + std::to_string(number), type, flag,
                               line == "@valid" ? "" : line.substr(8), {}});
      flag.clear();
    } else if (!line.empty() && line[0] == '#') {
      continue;  // no SWIFT character set has '#'
    } else if (!line.empty()) {
      if (cases.empty()) ADD_FAILURE() << name << ":" << number << ": a message line before its case";
      else cases.back().lines.push_back(line);
    }
  }
  return cases;
}

std::string MessageText(const RuleCase& c) {
  std::string text = parsertest::Message(c.type, c.lines);
  if (!c.flag.empty()) {
    const std::size_t textBlock = text.find("{4:");
    text.insert(textBlock, "{3:{119:" + c.flag + "}}");
  }
  return text;
}

class NetworkRules : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    SettingsStore& s = SettingsStore::Instance();
    s.SetString("APPLICATION", "InstallDirectory", QV_SHARE_DIR "/");
    s.SetString("PARSER", "Corvatines", "1");
  }
  void TearDown() override { SettingsStore::Instance().SetString("PARSER", "Corvatines", "0"); }
};

TEST_F(NetworkRules, EveryCaseIsJudgedByItsRule) {
  SwiftParser parser;
  ASSERT_TRUE(parser.Plugins().NetworkRulesLoaded()) << "no Corvatine.so in " << QV_SHARE_DIR;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCases)) {
    if (entry.path().extension() == ".cases") files.push_back(entry.path().string());
  }
  ASSERT_FALSE(files.empty());
  int checked = 0;
  for (const std::string& file : files) {
    for (const RuleCase& c : ReadCases(file)) {
      SCOPED_TRACE(c.place);
      ++checked;
      testenv::WriteFile("network_rules.fin", MessageText(c));
      SwiftImport import;
      ASSERT_EQ(parser.ParseFile(import, "network_rules.fin"), 0);
      ASSERT_EQ(import.messages.size(), 1u);
      const SwiftParsedMessage& m = import.messages.front();
      std::string errors;
      for (const MessageError& error : m.errors) errors += std::to_string(error.line) + "|" + error.text + "\n";
      if (c.code.empty()) {
        EXPECT_EQ(m.loadError, 0) << errors;
        continue;
      }
      EXPECT_EQ(m.loadError, 1) << "accepted, but breaks " << c.code;
      ASSERT_FALSE(m.errors.empty());
      for (const MessageError& error : m.errors) {
        EXPECT_EQ(error.text.rfind("Error Code " + c.code + " (rule ", 0), 0u) << errors;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
