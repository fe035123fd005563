/*
 * Tests the rule containers and the values rows derive when they are stored. Keyed maps keep the
 * first or last row per key, as the caller asks, and iterate in unsigned byte order of their keys.
 * Grouped maps keep every row under a key in load order. StateTable groups rows by ascending
 * state. Rows compile their regex text only when a pattern is asked for, and Prepare derives line
 * selectors and lookup keys from the raw columns. Also covered are the format-text limits,
 * cancellation types, the built-in message type name table, and how RuleBase copies its extra
 * definitions into each new RuleSet.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/MessageTypeNames.h"
#include "rules/RuleBase.h"
#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"
#include "rules/RuleTables.h"

namespace {

// Type, level and tag number are fixed, so AddDescription's keys become "MT515,<contend>,1" by
// level and "MT515_<contend>_3" by tag.
DescriptionRow Description(const std::string& contend, const std::string& shortDesc) {
  DescriptionRow row;
  row.DSCMsgType = "MT515";
  row.DSCContend = contend;
  row.DSCSeqLevel = "1";
  row.DSCTagNo = "3";
  row.DSCShortDesc = shortDesc;
  return row;
}

StateTableRow StateRow(int id, int state, const std::string& tag) {
  StateTableRow row;
  row.FSMId = id;
  row.FSMMsgType = "MT101";
  row.FSMState = state;
  row.FSMTagValue = tag;
  return row;
}

std::string Ids(std::span<const StateTableRow> rows) {
  std::string out;
  for (const StateTableRow& row : rows) out += std::to_string(row.FSMId) + " ";
  return out;
}

TEST(KeyedRowsTest, FirstOrLastRowWinsAsAsked) {
  FormatSpecMap specs;
  FormatSpecRow first;
  first.FMTDescription = "first";
  FormatSpecRow second;
  second.FMTDescription = "second";
  EXPECT_TRUE(specs.AddFirst("20", first));
  // A second AddFirst on the same key returns false and leaves the stored row as it was.
  EXPECT_FALSE(specs.AddFirst("20", second));
  EXPECT_EQ(specs.Find("20")->FMTDescription, "first");

  RuleSet set;
  set.AddDescription(Description("GENL", "earlier"));
  // Each description goes into two maps. The later row replaces the earlier one under both keys,
  // so each map keeps one entry.
  set.AddDescription(Description("GENL", "later"));
  EXPECT_EQ(set.descriptionsByLevel.size(), 1u);
  EXPECT_EQ(set.descriptionsByLevel.Find("MT515,GENL,1")->DSCShortDesc, "later");
  EXPECT_EQ(set.descriptionsByTag.Find("MT515_GENL_3")->DSCShortDesc, "later");
  EXPECT_EQ(set.descriptionsByTag.Find("MT515_GENL_4"), nullptr);
}

TEST(KeyedRowsTest, IteratesInByteOrderOfTheKeys) {
  CodeMap codes;
  // Distinct keys added with AddLast; the loop below concatenates them in iteration order.
  for (const char* key : {"\xA7", "b", "B", "a", "\x01"}) codes.AddLast(key, CodeRow());
  std::string order;
  for (const auto& [key, row] : codes) order += key;
  EXPECT_EQ(order, "\x01" "Bab\xA7");  // bytes compare unsigned
}

TEST(GroupedRowsTest, KeepsEveryRowOfAKeyInLoadOrder) {
  QualifSpecMap specs;
  for (const auto& [key, qualifier] : std::vector<std::pair<std::string, std::string>>{
           {"MT540_98_5", "PREP"}, {"MT540_20_2", "SEME"}, {"MT540_98_5", "TRAD"}, {"MT540_98_5", "PREP"}}) {
    QualifSpecRow row;
    row.QLFQualifier = qualifier;
    specs.Add(key, row);
  }
  std::string found;
  for (const QualifSpecRow& row : specs.Find("MT540_98_5")) found += row.QLFQualifier + " ";
  EXPECT_EQ(found, "PREP TRAD PREP ");
  // Find needs the exact key; a prefix of a stored key gives an empty range.
  EXPECT_TRUE(specs.Find("MT540_98").empty());
  EXPECT_EQ(specs.size(), 4u);
  // size counts rows (4) while KeyCount counts distinct keys (2).
  EXPECT_EQ(specs.KeyCount(), 2u);
}

TEST(StateTableTest, RowsOfAStateKeepLoadOrderAndStatesAscend) {
  StateTable table;
  table.Add(StateRow(1, 3, "20"));
  table.Add(StateRow(2, -1, "21"));
  table.Add(StateRow(3, 3, "END"));
  table.Add(StateRow(4, 10, "23B"));
  table.Add(StateRow(5, 3, "32A"));
  // Rows(3) keeps the add order of that state, and a state never added gives an empty range.
  EXPECT_EQ(Ids(table.Rows(3)), "1 3 5 ");
  EXPECT_TRUE(table.Rows(4).empty());
  std::string states;
  for (const auto& [state, rows] : table) states += std::to_string(state) + " ";
  // Iteration runs over states in ascending order, negative ones included.
  EXPECT_EQ(states, "-1 3 10 ");
  EXPECT_EQ(table.size(), 5u);
  // The row added with tag "END" is the second row of state 3 and is the one marked isEnd.
  EXPECT_TRUE(table.Rows(3)[1].isEnd);
}

TEST(LazyPatternTest, AnInvalidPatternFailsWhenUsedNotWhenLoaded) {
  FormatSpecMap specs;
  FormatSpecRow row;
  // The unclosed group makes this text unusable as a pattern, yet AddFirst still accepts the row.
  row.FMTRegExpr = "^(16x";
  row.FMTFstLineCond = "^[0-9]{3}$";
  EXPECT_TRUE(specs.AddFirst("20", row));
  const FormatSpecRow& stored = *specs.Find("20");
  EXPECT_THROW(stored.RegExprPattern(), RegexError);
  EXPECT_TRUE(regex::Search(stored.FstLineCondPattern(), "123"));
  // The row hands back the compiled pattern that regex::Compile caches for that text, so equal
  // texts share one object.
  EXPECT_EQ(&stored.FstLineCondPattern(), &regex::Compile("^[0-9]{3}$"));  // the shared cached form

  // A copy whose text changes does not keep the old compiled form.
  FormatSpecRow copy = stored;
  copy.FMTFstLineCond = "^[A-Z]$";
  // The copy's pattern follows its new text and no longer matches the old one.
  EXPECT_TRUE(regex::Search(copy.FstLineCondPattern(), "Q"));
  EXPECT_FALSE(regex::Search(copy.FstLineCondPattern(), "123"));
}

TEST(FormatContentLimitsTest, DerivesLineCountAndWidthFromTheFormatText) {
  struct Case {
    std::string content;
    bool continuation;
    int maxLines;
    int width;
  };
  // A bracketed part in front adds no line. With more than three digits before "*" the line count
  // becomes -1, but the width is still read. Text with no "*" count allows no continuation.
  const std::vector<Case> cases = {
      {"4*35x", true, 4, 35},
      {"16x and 4*35x", true, 5, 35},  // one line in front of the repeated ones
      {"[/34x]4*35x", true, 4, 35},
      {"35*50x", true, 35, 50},
      {"2*5x and 6*35x", true, 3, 35},  // a leading count wins; the width is the last one
      {"1234*35x", true, -1, 35},  // more than three digits before "*"
      {"35x", false, -1, -1},
      {"6!n3!a15d", false, -1, -1},
      {"16x AND 35x", true, -1, -1},
      {"", false, -1, -1},
  };
  for (const Case& c : cases) {
    // Of parses the given text anew on each call.
    const FormatContentLimits limits = FormatContentLimits::Of(c.content);
    EXPECT_EQ(limits.allowsContinuation, c.continuation) << c.content;
    EXPECT_EQ(limits.maxLines, c.maxLines) << c.content;
    EXPECT_EQ(limits.lineWidth, c.width) << c.content;
  }
}

TEST(FieldDetailRowTest, LineSelectorsAreSplitOffThePattern) {
  struct Case {
    std::string regExp;
    int selector;
    std::string pattern;
  };
  // A "$LINEn/" prefix becomes selector n and the rest stays as the pattern. "$LASTLINE$" becomes
  // kLastLine, with the pattern right after it. Text with no prefix is kEveryLine. A zero, a
  // non-digit or a prefix with nothing after it gives kNoLine.
  const std::vector<Case> cases = {
      {"^(.{1,35})$", FieldDetailRow::kEveryLine, "^(.{1,35})$"},
      {"$LINE2/^(.*)$", 2, "^(.*)$"},
      {"$LASTLINE$^/(.*)$", FieldDetailRow::kLastLine, "^/(.*)$"},
      {"$LINE0/^(.*)$", FieldDetailRow::kNoLine, "^(.*)$"},
      {"$LINEx/^(.*)$", FieldDetailRow::kNoLine, "^(.*)$"},
      {"$LINE", FieldDetailRow::kNoLine, ""},
  };
  for (const Case& c : cases) {
    FieldDetailMap details;
    FieldDetailRow row;
    row.FLDRegExp = c.regExp;
    details.Add("32A", row);
    // Adding through the map prepares the row, so the selector is already split off here.
    const FieldDetailRow& stored = details.Find("32A")[0];
    EXPECT_EQ(stored.lineSelector, c.selector) << c.regExp;
    EXPECT_EQ(stored.PatternText(), c.pattern) << c.regExp;
  }
  FieldDetailRow amount;
  amount.FLDRegExp = "^[A-Z]{3}([0-9]+,{0,1}[0-9]*)$";
  // This row is not added through a map, so Prepare is called by hand. This amount pattern, with
  // an optional comma between digit runs, sets requiresDecimalComma.
  amount.Prepare();
  EXPECT_TRUE(amount.requiresDecimalComma);
}

TEST(StateTableRowTest, DescriptionAndDetailKeysAreDerivedOnce) {
  struct Case {
    std::string marker;
    int level;
    std::string qualifier;
    std::string levelKey;
    std::string mlKey;
  };
  // With "start" the level key uses contend and repeat level, giving "MT540,LINK,2". With
  // "seq_start" or "mul_start" it uses the tag value and 0. With "end" or no marker it is empty.
  // The ml key ends with the qualifier's part after its last underscore, so "A_B_C" gives "C",
  // while "X" and "" add nothing.
  const std::vector<Case> cases = {
      {"start", 2, "", "MT540,LINK,2", "MT540_16R_"},
      {"seq_start", 1, "MT540_16R_3", "MT540,16R,0", "MT540_16R_3"},
      {"mul_start", 1, "X", "MT540,16R,0", "MT540_16R_"},
      {"end", 2, "", "", "MT540_16R_"},
      {"", 0, "A_B_C", "", "MT540_16R_C"},
  };
  for (const Case& c : cases) {
    StateTableRow row;
    row.FSMMsgType = "MT540";
    row.FSMTagValue = "16R";
    row.FSMTagNo = "7";
    row.FSMContend = "LINK";
    row.FSMSeqMarker = c.marker;
    row.FSMRepLevel = c.level;
    row.FSMQualifier = c.qualifier;
    row.Prepare();
    EXPECT_EQ(row.levelDescriptionKey, c.levelKey) << c.marker;
    EXPECT_EQ(row.tagDescriptionKey, "MT540_16R_7");
    EXPECT_EQ(row.mlDetailKey, c.mlKey) << c.qualifier;
  }
}

TEST(CancellationTest, RecognisesTypesAndTheCancelledType) {
  // Five characters: "MT", a non-zero digit, then "92". A zero digit, another ending, a sixth
  // character, a missing prefix or the empty string are refused.
  for (const char* type : {"MT192", "MT292", "MT592", "MT992"}) EXPECT_TRUE(IsCancellationType(type)) << type;
  for (const char* type : {"MT092", "MT195", "MT1920", "192", "MT19", ""}) EXPECT_FALSE(IsCancellationType(type)) << type;
  // The three digits after ":11S:" are read and "MT" is put in front. Fewer than three digits, or
  // no such field, gives "".
  EXPECT_EQ(CancelledTypeOf(":20:REF\r\n:11S:103\r\n050101\r\n"), "MT103");
  EXPECT_EQ(CancelledTypeOf(":11S:10"), "");
  EXPECT_EQ(CancelledTypeOf(":20:REF"), "");
}

TEST(MessageTypeNamesTest, BuiltInTableHoldsTheKnownTypesInOrder) {
  const auto list = BuiltInMessageTypeNameList();
  // The raw array holds one more slot than the list: the end marker at index 186.
  ASSERT_EQ(list.size(), 186u);
  EXPECT_STREQ(BuiltInMessageTypeNames[186].type, "");  // the end marker
  std::set<std::string> types;
  std::string previous;
  for (const MessageTypeName& entry : list) {
    // Comparing each type with the one before proves strictly ascending order. The set below
    // proves the types are unique, and every name must be non-empty.
    EXPECT_GT(std::string(entry.type), previous);
    previous = entry.type;
    EXPECT_TRUE(types.insert(entry.type).second) << entry.type;
    EXPECT_NE(std::string(entry.name), "") << entry.type;
  }
  EXPECT_STREQ(list.front().type, "MT101");
  EXPECT_STREQ(list.back().type, "MT999");

  RuleBase base;
  base.MessageTypeNames.AddLast("MT998", "stale");
  // Filling replaces what was there, so the stale entry added above is gone and the size equals
  // the table's.
  base.FillBuiltInMessageTypeNames();
  EXPECT_EQ(base.MessageTypeNames.size(), 186u);
  EXPECT_EQ(base.MessageTypeNames.Find("MT998"), nullptr);  // not a built-in type
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"MT101", "Request for Transfer"},
      {"MT103", "Single Customer Credit Transfer"},
      {"MT192", "Request for Cancellation"},
      {"MT940", "Customer Statement Message"},
      {"MT999", "Free Format Message"},
  };
  for (const auto& [type, name] : samples) EXPECT_EQ(*base.MessageTypeNames.Find(type), name);
}

TEST(RuleBaseTest, NewRuleSetsCopyTheExtraDefinitionsPresentThen) {
  RuleBase base;
  FormatSpecRow user;
  user.FMTRegExpr = "^X$";
  base.extraFormatSpecs.AddFirst("20", user);
  base.extraFieldDetails.Add("20", FieldDetailRow());
  // NewRuleSet copies the extra definitions as they stand at this moment. AddRuleSet returns the
  // stored set, and FindRuleSet gives back that same object.
  RuleSet& stored = base.AddRuleSet("MT101", base.NewRuleSet());
  // Clearing the base afterwards must not reach the set already stored.
  base.extraFormatSpecs.clear();

  EXPECT_EQ(stored.extraFormatSpecs.Find("20")->FMTRegExpr, "^X$");
  EXPECT_EQ(stored.extraFieldDetails.size(), 1u);
  EXPECT_EQ(base.FindRuleSet("MT101"), &stored);
  EXPECT_EQ(base.FindRuleSet("MT103"), nullptr);
  EXPECT_TRUE(base.NewRuleSet().extraFormatSpecs.empty());
}

}  // namespace
