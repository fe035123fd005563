#include <gtest/gtest.h>

#include "keys/KeysFixture.h"
#include "keys/MatchKeyDefinitions.h"
#include "parser/ShippedMessages.h"

namespace {

using keys::MatchKeyDefinitions;
using keystest::Built;
using keystest::Field;

// "a§b§c¦d§e§f" written with readable separators: '|' for "¦", '#' for "§".
std::string Def(std::string text) {
  for (char& c : text) {
    if (c == '|') c = '\xA6';
    if (c == '#') c = '\xA7';
  }
  return text;
}

struct KeyCase {
  const char* name;
  const char* definition;
  std::string expected;
};

TEST(MatchKey, DefinitionsAppliedToParsedMessages) {
  const SwiftParsedMessage mt103 = keystest::ParseOne("103", parsertest::kMT103);
  const SwiftParsedMessage mt540 = keystest::ParseOne("540", parsertest::kMT540);
  // {1:F01BANKBEBBAXXX0000000000} is the fixture's basic header.
  const KeyCase cases103[] = {
      {"fields in message order, not part order", "32A##(.+)|20##(.+)", "REF0000000000000241025USD3552,94"},
      {"a field without qualifier matches any part qualifier", "20#ABCD#(.+)", "REF0000000000000"},
      {"group 1 only", "32A##\\d{6}([A-Z]{3})", "USD"},
      {"no match adds nothing", "32A##(EUR)|20##(.+)", "REF0000000000000"},
      {"every line of a multi-line field", "50K##^(\\S+)", "/DE64370400440532013000ACMEBAHNHOFSTRASSE"},
      {"basic header where its part stands", "20##(.+)|BasicHeader##F01(\\w{12})",
       "REF0000000000000BANKBEBBAXXX"},
      {"an empty trailing part adds nothing", "20##(.+)|", "REF0000000000000"},
      {"tag compared exactly", "32##(.+)", ""},
  };
  for (const KeyCase& c : cases103) {
    MatchKeyDefinitions definitions;
    ASSERT_TRUE(definitions.SetDefinition("MT103", Def(c.definition))) << c.name;
    EXPECT_EQ(definitions.ComputeMatchKey(mt103), c.expected) << c.name;
  }
  const KeyCase cases540[] = {
      {"qualifier must equal", "20C#SEME#//(.+)|20C#PREV#//(.+)", "SEME000000000002"},
      {"basic header once, however many fields", "BasicHeader##F01(\\w{4})|20C#SEME#//(.+)",
       "BANKSEME000000000002"},
      {"occurrence: second line only", "35B-2##(.+)", "EQUITY SHARES"},
      {"occurrence beyond the lines", "35B-3##(.+)", ""},
      {"no occurrence: every line", "35B##(\\S+)", "ISINEQUITY"},
      {"fields inside sequences", "95P#PSET#//(.+)|95P#DEAG#//(.+)", "UBSWCHZHXXXDTCYUS33XXX"},
  };
  for (const KeyCase& c : cases540) {
    MatchKeyDefinitions definitions;
    ASSERT_TRUE(definitions.SetDefinition("MT540", Def(c.definition))) << c.name;
    EXPECT_EQ(definitions.ComputeMatchKey(mt540), c.expected) << c.name;
  }
  // A type without definition: empty key, also when replacing an old one.
  MatchKeyDefinitions definitions;
  definitions.SetDefinition("MT540", Def("20C#SEME#//(.+)"));
  SwiftParsedMessage copy = mt103;
  copy.matchKey = "old";
  definitions.SetMatchKey(copy);
  EXPECT_EQ(copy.matchKey, "");
}

TEST(MatchKey, QualifierRuleOfHandBuiltFields) {
  // The parser gives four-character qualifiers or none; loaded documents may
  // hold others.
  const std::pair<const char*, const char*> cases[] = {
      {"", "v"}, {"SEME", "v"}, {"SEMX", ""}, {"ABC", ""}, {"SEMEX", "v"}, {"seme", ""},
  };
  MatchKeyDefinitions definitions;
  definitions.SetDefinition("MT540", Def("20C#SEME#(.+)"));
  for (const auto& [qualifier, expected] : cases) {
    const SwiftParsedMessage m = Built("MT540", {Field("20C", qualifier, {"v"})});
    EXPECT_EQ(definitions.ComputeMatchKey(m), expected) << "qualifier '" << qualifier << "'";
  }
}

TEST(MatchKey, SpecialTypesTakeTheLastMatchingFieldsFirstLine) {
  MatchKeyDefinitions definitions;
  // One part, never split at "¦"; the qualifier is compared exactly.
  definitions.SetDefinition("MTXA5", Def("20C#PROC#(\\w+)"));
  definitions.SetDefinition("MTXC1", Def("20C##(\\w+)"));
  definitions.SetDefinition("MTXA1", "");
  SequenceDraft sequence;
  sequence.name = "A";
  sequence.children = {Field("20C", "PROC", {"SECOND", "NOTME"})};
  const SwiftParsedMessage a5 = Built("MTXA5", {Field("20C", "PROC", {"FIRST"}), Field("20C", "", {"NOQUAL"}),
                                                Field("20C", "PROCX", {"LONGER"}), sequence});
  EXPECT_EQ(definitions.ComputeMatchKey(a5), "SECOND");
  SwiftParsedMessage c1 = a5;
  c1.messageType = "MTXC1";
  EXPECT_EQ(definitions.ComputeMatchKey(c1), "NOQUAL");
  c1.messageType = "MTXA1";
  EXPECT_EQ(definitions.ComputeMatchKey(c1), "");
}

TEST(MatchKey, WholeLineExpressionsAcrossLineFeeds) {
  // Loaded documents may hold values with line feeds; "." stops at them.
  struct Case {
    const char* expression;
    std::string line;
    std::string expected;
  };
  const Case cases[] = {
      {"(.+)", "\nab\ncd", "ab"}, {"(.+)", "\n\n", ""},       {"(.*)", "ab\ncd", "ab"},
      {"(.*)", "", ""},           {"(.+?)", "\nab\ncd", "a"}, {"(.+)", "plain", "plain"},
  };
  for (const Case& c : cases) {
    MatchKeyDefinitions definitions;
    definitions.SetDefinition("MT103", Def(std::string("70##") + c.expression));
    const SwiftParsedMessage m = Built("MT103", {Field("70", "", {c.line})});
    EXPECT_EQ(definitions.ComputeMatchKey(m), c.expected) << c.expression;
  }
  // "(.*)" always matches: a special type's later field replaces the key.
  MatchKeyDefinitions definitions;
  definitions.SetDefinition("MTXA5", Def("70##(.*)"));
  EXPECT_EQ(definitions.ComputeMatchKey(Built("MTXA5", {Field("70", "", {"X"}), Field("70", "", {"\nY"})})),
            "");
}

TEST(MatchKey, CapturesAreCutAt999CharactersEverywhere) {
  const std::string line = std::string(999, 'x') + "yz";
  MatchKeyDefinitions definitions;
  definitions.SetDefinition("MT103", Def("70##(.+)|20##(.+)"));
  const SwiftParsedMessage m = Built("MT103", {Field("70", "", {line}), Field("20", "", {"R"})});
  EXPECT_EQ(definitions.ComputeMatchKey(m), std::string(999, 'x') + "R");
  definitions.SetDefinition("MTXA5", Def("70##(.+)"));
  SwiftParsedMessage special = m;
  special.messageType = "MTXA5";
  EXPECT_EQ(definitions.ComputeMatchKey(special), std::string(999, 'x'));
}

TEST(MatchKey, SearchThatCannotBeEvaluatedWarnsAndRaises) {
  parsertest::Boxes boxes;
  MatchKeyDefinitions definitions;
  definitions.SetDefinition("MT103", Def("70##^(a+)+$"));
  const SwiftParsedMessage m = Built("MT103", {Field("70", "", {std::string(40, 'a') + "b"})});
  EXPECT_THROW(definitions.ComputeMatchKey(m), RegexError);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind("Exception in evaluation of regular expression ^(a+)+$.\n", 0), 0u)
      << boxes.Texts()[0];
}

TEST(AttributeMatchKey, PrefixOfSequencesFieldAndDataType) {
  const SwiftParsedMessage m = keystest::ParseOne("540", parsertest::kMT540);
  const keys::AttributeMatchKeys keys = MatchKeyDefinitions::ComputeAttributeMatchKeys(m);
  std::vector<std::string> all;
  for (const MessageItem top : m.items()) {
    const auto walk = [&](auto&& self, const MessageItem item) -> void {
      if (const auto s = item.AsSequence()) {
        for (const MessageItem child : s->children()) self(self, child);
      } else {
        for (const FieldLine line : item.AsField()->lines()) {
          for (const LineAttribute a : line.attributes()) all.push_back(keys.Of(a));
        }
      }
    };
    walk(walk, top);
  }
  EXPECT_EQ(keys.size(), all.size());
  const std::vector<std::string> expected = {
      "MT540_GENL_20C_SEME_String_SEME000000000002",
      "MT540_GENL_98C_PREP_Date_20240101",
      "MT540_GENL_98C_PREP_Time_235959",
      "MT540_TRADDET_35B__String_EQUITY SHARES",
      "MT540_FIAC_36B_SETT_Numeric_36111.0",
      "MT540_SETDET_SETPRTY_95P_PSET_String_DTCYUS33XXX",
      "MT540_SETDET_16S__String_SETDET",
  };
  for (const std::string& key : expected) {
    EXPECT_NE(std::find(all.begin(), all.end(), key), all.end()) << key;
  }
  // An attribute without value: the key ends with "_".
  FieldDraft field = Field("70", "", {""});
  field.lines[0].attributes[0].dataType = 3;
  const SwiftParsedMessage empty = Built("MT103", {field});
  const keys::AttributeMatchKeys emptyKeys = MatchKeyDefinitions::ComputeAttributeMatchKeys(empty);
  const LineAttribute attribute = empty.items().front().AsField()->lines().front().attributes().front();
  EXPECT_EQ(emptyKeys.Of(attribute), "MT103_70__Date_");
}

}  // namespace
