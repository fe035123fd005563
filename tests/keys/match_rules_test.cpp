#include <gtest/gtest.h>

#include "base/SException.h"
#include "base/SettingsStore.h"
#include "keys/KeysFixture.h"
#include "keys/MatchRules.h"

namespace {

using keys::MatchRules;

TEST(MatchRules, FileLoadsAfterItsHeaderLine) {
  parsertest::Boxes boxes;
  const std::string path = keystest::WriteDefinitionFile(
      "rules.txt",
      "1\xA7MT540\xA7MT540_GENL_20C_SEME_String_\xA7(\\w+)\r\n"  // the header: lost, though it holds data
      "2\xA7MT103\xA7MT103_20__String_\xA7^([A-Z]+)  \t\r\n"
      "\n"
      "3\xA7MT103\xA7MT103_\xA7(unclosed\n"
      "4\xA7MT103\xA7MT103_32A\n"
      "5\xA7MT540\xA7MT540_\xA7([0-9]+)$");
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", path);
  MatchRules rules;
  EXPECT_EQ(rules.LoadMatchRules(), 2u);
  const auto& loaded = rules.Rules();
  ASSERT_EQ(loaded.count("MT103"), 1u);
  const keys::MatchRule& rule = loaded.find("MT103")->second;
  EXPECT_EQ(rule.id, 2);
  EXPECT_EQ(rule.keyStart, "MT103_20__String_");
  EXPECT_EQ(rule.expression, "^([A-Z]+)  \t");  // blanks, CR and LF dropped; a tab stays
  EXPECT_EQ(loaded.find("MT540")->second.id, 5);
  EXPECT_EQ(boxes.Texts(),
            (std::vector<std::string>{"Exception in evaluation of regular expression (unclosed from table "
                                      "'tMatchRules'.\nmissing closing parenthesis at offset 9",
                                      "Exception in evaluation of regular expression  from table "
                                      "'tMatchRules'.\nno capture group"}));
  // Loading again starts afresh; an empty setting loads nothing.
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", "");
  EXPECT_EQ(rules.LoadMatchRules(), 0u);
}

TEST(MatchRules, MissingFileRaises) {
  const std::string path = testenv::MakeFolder("none") + "/rules.txt";
  try {
    MatchRules().LoadFile(path);
    FAIL() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Can't open match rule file " + path);
  }
}

TEST(MatchRules, RuleMatchesCases) {
  MatchRules rules;
  ASSERT_TRUE(rules.AddRule(1, "MT103", "MT103_20__String_", "^REF(\\d+)"));
  ASSERT_TRUE(rules.AddRule(2, "MT103", "MT103_70_", "(\\d{3})"));
  struct Case {
    const char* a;
    const char* b;
    bool expected;
  };
  const Case cases[] = {
      {"MT103_20__String_REF001X", "MT103_20__String_REF001Y", true},  // equal groups
      {"MT103_20__String_REF001", "MT103_20__String_REF002", false},   // different groups
      {"MT103_20__String_REF001", "MT103_20__String_ABC001", false},   // one group empty
      {"MT103_21__String_REF001", "MT103_20__String_REF001", false},   // A lacks the start
      {"MT103_20__String_REF1", "MT103_20__String_", false},           // B no longer than the start
      {"MT103_70__String_x123", "MT103_70__String_y123z", true},       // the second rule decides
      {"MT103_70__String_x123", "MT103_70__String_y12", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.RuleMatches("MT103", c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
  EXPECT_FALSE(rules.RuleMatches("MT202", cases[0].a, cases[0].b));  // no rule of the type
  // Groups are compared over at most 999 characters.
  const std::string start = "MT103_70_";
  rules.AddRule(3, "MT999", start, "(.+)");
  EXPECT_TRUE(
      rules.RuleMatches("MT999", start + std::string(999, 'x') + "A", start + std::string(999, 'x') + "B"));
  EXPECT_FALSE(
      rules.RuleMatches("MT999", start + std::string(998, 'x') + "A", start + std::string(998, 'x') + "B"));
}

TEST(MatchRules, SearchThatCannotBeEvaluatedWarnsAndRaises) {
  parsertest::Boxes boxes;
  MatchRules rules;
  rules.AddRule(1, "MT103", "K", "^(a+)+$");
  const std::string key = "K" + std::string(40, 'a') + "b";
  EXPECT_THROW(rules.RuleMatches("MT103", key, key), RegexError);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind(
                "Exception in evaluation of regular expression ^(a+)+$ from table 'tMatchRules'.\n", 0),
            0u);
}

}  // namespace
