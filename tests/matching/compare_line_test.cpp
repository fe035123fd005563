// CompareLine, FindCounterparts, IsShown and FindReferenceMessage on small
// hand-built sets: every case is checked against the expected texts and
// through both the indexed comparison and the plain scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matching/MatchFixture.h"
#include "matching/MatchRun.h"

namespace {

using matchtest::Data;
using matchtest::F;
using matchtest::M;
using matchtest::S;
using matching::MatchSide;

struct Case {
  const char* name;
  std::vector<SwiftParsedMessage> master;
  std::vector<SwiftParsedMessage> compare;
  std::vector<matchtest::Rule> rules;
  std::string expected;  // state|other text|differences|warnings of the first line of the first row message
  MatchSide side = MatchSide::kMasterRows;
};

const std::string kLong(1200, 'A');

std::vector<Case> Cases() {
  const matchtest::Rule digits{"MT540", "MT540_20C_SEME_String_", "^(\\d+)"};
  return {
      {"ExactKey", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})}, {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})}, {}, "0|ABC|0|0"},
      {"ExactKeyInOtherLetterCase", {M("MT540", "K", {F("20C", "SEME", {{"abc"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})}, {}, "0|abc|0|0"},
      {"OtherValueAtTheSamePosition", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"XYZ"}})})}, {}, "1|XYZ|1|0"},
      {"ThreeCounterparts", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"X1"}}), F("20C", "SEME", {{"X2"}}), F("20C", "SEME", {{"X3"}})})}, {},
       "1|X1 // X2 // X3|1|0"},
      {"FourCounterparts", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "K",
          {F("20C", "SEME", {{"X1"}}), F("20C", "SEME", {{"X2"}}), F("20C", "SEME", {{"X3"}}), F("20C", "SEME", {{"X4"}})})},
       {}, "1|X1 // X2 // X3 ...|1|0"},
      {"CounterpartsOfTwoCandidatesInReferenceOrder", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"X1"}})}), M("MT540", "other", {F("20C", "SEME", {{"N"}})}),
        M("MT540", "K", {F("20C", "SEME", {{"X2"}})})},
       {}, "1|X1 // X2|1|0"},
      {"OneLineOnceForEachAttributeAtThePosition", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"X1", "X2"}})})}, {}, "1|X1 | X2 // X1 | X2|1|0"},
      {"NoPartner", {M("MT540", "K", {F("20C", "SEME", {{"ABC"}})})}, {M("MT540", "L", {F("20C", "SEME", {{"ABC"}})})},
       {}, "1|??? not matched ???|1|0"},
      {"EmptyMatchKeysNeverPair", {M("MT540", "", {F("20C", "SEME", {{"ABC"}})})},
       {M("MT540", "", {F("20C", "SEME", {{"ABC"}})})}, {}, "1|??? not matched ???|1|0"},
      {"LineWithoutAttributes", {M("MT540", "K", {F("20C", "SEME", {{}})})}, {M("MT540", "L", {})}, {}, "0| |0|0"},
      {"RuleMatchWithOneCounterpart", {M("MT540", "K", {F("20C", "SEME", {{"123-A"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"123-B"}})})}, {digits}, "2|123-B|0|1"},
      {"RuleMatchAmongTwoCounterpartsShowsTheRuleLine", {M("MT540", "K", {F("20C", "SEME", {{"123-A"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"999-X"}}), F("20C", "SEME", {{"123-B"}})})}, {digits}, "2|123-B|0|1"},
      {"RuleOfAnotherTypeDoesNotApply", {M("MT540", "K", {F("20C", "SEME", {{"123-A"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"123-B"}})})}, {{"MT541", "MT540_20C_SEME_String_", "^(\\d+)"}},
       "1|123-B|1|0"},
      {"RuleCapturingNothingDoesNotDecide", {M("MT540", "K", {F("20C", "SEME", {{"ABC-A"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"ABC-B"}})})}, {digits}, "1|ABC-B|1|0"},
      {"ValueWithUnderscoreIsCutAtItsOwnLast", {M("MT540", "K", {F("20C", "SEME", {{"A_B"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"Z"}}), F("20C", "SEME", {{"B_C"}}), F("20C", "SEME", {{"A_C"}})})}, {},
       "1|A_C|1|0"},
      {"SecondAttributeDecides", {M("MT540", "K", {F("19A", "SETT", {{"EUR", "100"}})})},
       {M("MT540", "K", {F("19A", "SETT", {{"EUR", "200"}})})}, {}, "1|EUR | 200 // EUR | 200|1|0"},
      {"KeyOver999CharactersMatchesWhole", {M("MT540", "K", {F("70E", "SPRO", {{kLong}})})},
       {M("MT540", "K", {F("70E", "SPRO", {{kLong}})})}, {}, "0|" + kLong + "|0|0"},
      {"KeyOver999CharactersDiffersAtItsEnd", {M("MT540", "K", {F("70E", "SPRO", {{kLong + "B"}})})},
       {M("MT540", "K", {F("70E", "SPRO", {{kLong + "C"}})})}, {}, "1|" + kLong + "C|1|0"},
      {"SwappedSidesCompareTheCompareSet", {M("MT540", "K", {F("20C", "SEME", {{"MASTER"}})})},
       {M("MT540", "K", {F("20C", "SEME", {{"COMPARE"}})})}, {}, "1|MASTER|1|0", MatchSide::kCompareRows},
      {"SequencePositionIsPartOfTheKey", {M("MT540", "K", {S("A", {F("20C", "SEME", {{"ABC"}})})})},
       {M("MT540", "K", {S("B", {F("20C", "SEME", {{"ABC"}})})})}, {}, "1|??? not matched ???|1|0"},
  };
}

class CompareLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CompareLineTest, IndexedAndPlainScanGiveTheExpectedLine) {
  const Case& c = GetParam();
  auto data = Data(c.master, c.compare, c.side, c.rules);
  const FieldLine line = data->Rows().Message(0).items().front().AsSequence()
                             ? data->Rows().Message(0).items().front().AsSequence()->children().front().AsField()->lines()[0]
                             : matchtest::FirstLine(*data, 0);
  const matching::IndexedComparer indexed(*data);
  const matchtest::PlainScanComparer plain(*data);
  EXPECT_EQ(matchtest::Show(indexed.CompareLine(0, line)), c.expected);
  EXPECT_EQ(matchtest::Show(plain.CompareLine(0, line)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareLineTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(CompareLine, ShownKeysFollowEachAttributeOnBothSides) {
  auto data = Data({M("MT540", "K", {F("19A", "SETT", {{"EUR", "100"}})})},
                   {M("MT540", "K", {F("19A", "SETT", {{"EUR", "200"}})})});
  data->format.options.showKeys = true;
  const matching::IndexedComparer indexed(*data);
  EXPECT_EQ(matchtest::Show(indexed.CompareLine(0, matchtest::FirstLine(*data, 0))),
            "1|EUR (MT540_19A_SETT_String_EUR)  | 200 (MT540_19A_SETT_String_200)  // "
            "EUR (MT540_19A_SETT_String_EUR)  | 200 (MT540_19A_SETT_String_200) |1|0");
  EXPECT_EQ(matching::LineText(matchtest::FirstLine(*data, 0), data->Rows().keys[0], data->format),
            "EUR (MT540_19A_SETT_String_EUR)  | 100 (MT540_19A_SETT_String_100) ");
}

TEST(CompareLine, EmptyValuesKeepTheirSeparators) {
  auto data = Data({M("MT540", "K", {F("19A", "SETT", {{"", ""}, {""}})})}, {});
  const SwiftParsedMessage& m = data->Rows().Message(0);
  const auto lines = m.items().front().AsField()->lines();
  EXPECT_EQ(matching::LineText(lines[0], data->Rows().keys[0], data->format), " | ");
  EXPECT_EQ(matching::LineText(lines[1], data->Rows().keys[0], data->format), " ");
}

TEST(CompareLine, NumbersDatesAndTimesInDisplayFormats) {
  auto data = Data({M("MT540", "K",
                      {F("19A", "SETT", {{"1234567"}}, 1), F("98A", "SETT", {{"20240131"}}, 3),
                       F("98C", "PREP", {{"101530"}}, 5)})},
                   {});
  data->format.formats.groupingChar = "'";
  data->format.formats.datePattern = "dd.MM.yyyy";
  data->format.formats.dateSeparator = ".";
  const auto& keys = data->Rows().keys[0];
  EXPECT_EQ(matching::LineText(matchtest::FirstLine(*data, 0, 0), keys, data->format), "1'234'567");
  EXPECT_EQ(matching::LineText(matchtest::FirstLine(*data, 0, 1), keys, data->format), "31.01.2024");
  EXPECT_EQ(matching::LineText(matchtest::FirstLine(*data, 0, 2), keys, data->format), "10:15:30");
}

TEST(CompareLine, PackedKeysAreTheKeysOfTheMatchKeyDefinitions) {
  auto data = Data({M("MT540", "K", {S("A", {F("20C", "SEME", {{"X_1", ""}}), S("A1", {F("98A", "", {{"20240131"}}, 3)})})})},
                   {});
  const SwiftParsedMessage& m = data->Rows().Message(0);
  const keys::AttributeMatchKeys expected = keys::MatchKeyDefinitions::ComputeAttributeMatchKeys(m);
  std::vector<std::string> seen;
  for (std::uint32_t i = 0; i < 3; ++i) {
    seen.emplace_back(data->Rows().keys[0].Key(i));
    EXPECT_EQ(seen.back(), expected.Of(LineAttribute(&m, i, 0)));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"MT540_A_20C_SEME_String_X_1", "MT540_A_20C_SEME_String_",
                                            "MT540_A_A1_98A__Date_20240131"}));
}

TEST(IsShown, ByPartnerAndOptions) {
  auto data = Data({M("MT540", "K", {}), M("MT540", "", {}), M("MT540", "N", {})}, {M("MT540", "K", {})});
  const matching::IndexedComparer c(*data);
  // (matched, unmatched) -> shown rows of K, "", N
  EXPECT_TRUE(matching::IsShown(c, 0, true, true) && matching::IsShown(c, 1, true, true) && matching::IsShown(c, 2, true, true));
  EXPECT_TRUE(matching::IsShown(c, 0, true, false));
  EXPECT_FALSE(matching::IsShown(c, 1, true, false) || matching::IsShown(c, 2, true, false));
  EXPECT_FALSE(matching::IsShown(c, 0, false, true));
  EXPECT_TRUE(matching::IsShown(c, 1, false, true) && matching::IsShown(c, 2, false, true));
  EXPECT_FALSE(matching::IsShown(c, 0, false, false) || matching::IsShown(c, 1, false, false));

  auto empty = Data({M("MT540", "K", {})}, {});
  const matching::IndexedComparer e(*empty);
  EXPECT_TRUE(matching::IsShown(e, 0, false, true));
  EXPECT_FALSE(matching::IsShown(e, 0, true, false));
}

TEST(FindReferenceMessage, TheLastWithTheSameNonEmptyKey) {
  auto data = Data({M("MT540", "K", {}), M("MT540", "", {})},
                   {M("MT540", "K", {F("20C", "SEME", {{"first"}})}), M("MT540", "", {}),
                    M("MT541", "K", {F("20C", "SEME", {{"last"}})})});
  const matching::IndexedComparer indexed(*data);
  const matchtest::PlainScanComparer plain(*data);
  ASSERT_NE(indexed.FindReferenceMessage(0), nullptr);
  EXPECT_EQ(indexed.FindReferenceMessage(0)->messageType, "MT541");
  EXPECT_EQ(plain.FindReferenceMessage(0), indexed.FindReferenceMessage(0));
  EXPECT_EQ(indexed.FindReferenceMessage(1), nullptr);
}

TEST(FindCounterparts, KeyWithoutUnderscoreHasNone) {
  auto data = Data({M("MT540", "K", {})}, {M("MT540", "K", {F("20C", "SEME", {{"A"}})})});
  const matching::IndexedComparer indexed(*data);
  EXPECT_TRUE(indexed.FindCounterparts(0, "MT540").empty());
  EXPECT_EQ(indexed.FindCounterparts(0, "MT540_20C_SEME_String_Q").size(), 1u);
  EXPECT_TRUE(indexed.FindCounterparts(0, "mt540_20C_SEME_String_Q").empty());  // letter case counts here
}

TEST(CompareAll, CountsShownMessagesAndTheirLines) {
  auto data = Data({M("MT540", "K", {F("20C", "SEME", {{"A"}}), F("19A", "SETT", {{"EUR", "1"}, {"X"}})}),
                    M("MT540", "N", {F("20C", "SEME", {{"A"}})})},
                   {M("MT540", "K", {F("20C", "SEME", {{"A"}}), F("19A", "SETT", {{"EUR", "2"}, {"X"}})})});
  const matching::IndexedComparer indexed(*data);
  matching::MatchRunOptions options;
  matching::MatchCounters counters;
  matching::CompareAll(*data, indexed, options, counters);
  EXPECT_EQ(counters, (matching::MatchCounters{1, 1, 0}));
  options.showUnmatched = true;
  counters = {};
  matching::CompareAll(*data, indexed, options, counters);
  EXPECT_EQ(counters, (matching::MatchCounters{2, 2, 0}));
  EXPECT_EQ(data->rowCounters[1].differences, 1);
}

}  // namespace
