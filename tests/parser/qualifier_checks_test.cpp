#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/QualifierChecks.h"

namespace {

constexpr const char* kKey = "MT540_98_12";

struct SpecRow {
  const char* qualifier;
  int kind;
  const char* option = "A,C";
  int repeatable = 1;
};

// A rule set whose key kKey holds the rows in order, QLFLoadSeq 1..n.
RuleSet RulesOf(const std::vector<SpecRow>& rows) {
  RuleSet ruleSet;
  int seq = 0;
  for (const SpecRow& spec : rows) {
    QualifSpecRow row;
    row.QLFKey = kKey;
    row.QLFLoadSeq = ++seq;
    row.QLFMandatory = spec.kind;
    row.QLFQualifier = spec.qualifier;
    row.QLFOption = spec.option;
    row.QLFRepeatable = spec.repeatable;
    row.QLFShortDesc = std::string("Short ") + spec.qualifier;
    row.QLFLogDesc = std::string("Long ") + spec.qualifier;
    ruleSet.qualifSpecs.Add(kKey, row);
  }
  return ruleSet;
}

// Adds the qualifiers (each "QUAL" or "QUAL/98C" for another tag) in field
// order and checks the group: "pass" or the failure's text.
std::string Check(const RuleSet& ruleSet, const std::vector<std::string>& fields, bool ignoreOrder = false,
                  SwiftParsedMessage* message = nullptr, std::vector<std::string>* logLines = nullptr) {
  QualifierGroup group;
  group.key = kKey;
  for (const std::string& field : fields) {
    const auto slash = field.find('/');
    group.Add(field.substr(0, slash), slash == std::string::npos ? "98A" : field.substr(slash + 1));
  }
  ParserSettings settings;
  settings.ignoreOrderErrors = ignoreOrder;
  SwiftParsedMessage localMessage;
  std::vector<std::string> localLines;
  std::vector<std::string>& lines = logLines ? *logLines : localLines;
  const std::size_t before = lines.size();
  if (CheckQualifierGroup(message ? *message : localMessage, kKey, group, ruleSet, settings, lines) ==
      QualifierVerdict::kPassed) {
    return lines.size() == before ? "pass" : "passed, but logged " + lines.back();
  }
  return lines.size() == before + 1 ? lines.back() : "failed without one log line";
}

struct CheckCase {
  const char* name;
  std::vector<SpecRow> rows;
  std::vector<std::string> fields;
  std::string expected;
};

TEST(QualifierChecksTest, ChecksGroupsAgainstTheirRows) {
  const std::vector<CheckCase> cases = {
      // Mandatory and either-or lists.
      {"mandatory present", {{"PREP", 1}, {"TRAD", 0}}, {"PREP"}, "pass"},
      {"mandatory missing", {{"PREP", 1}, {"TRAD", 0}}, {"TRAD"}, "Tag 98_: Mandatory qualifier PREP is missing. "},
      {"one of the or-list", {{"AAAA", 3}, {"BBBB", 3}, {"CCCC", 0}}, {"BBBB", "CCCC"}, "pass"},
      {"none of the or-list",
       {{"AAAA", 3}, {"BBBB", 3}, {"CCCC", 0}},
       {"CCCC"},
       "Tag 98_: One of the mandatory qualifiers out of a OR-list is missing. "},
      {"none of an or-list ending the key",
       {{"CCCC", 0}, {"AAAA", 3}, {"BBBB", 3}},
       {"CCCC"},
       "Tag 98_: One of the mandatory qualifiers out of a OR-list is missing. "},
      {"or-list ended by an empty qualifier is not checked",
       {{"AAAA", 3}, {"BBBB", 3}, {"", 0}, {"CCCC", 0}},
       {"CCCC"},
       "pass"},
      {"mandatory check before unknown",
       {{"PREP", 1}},
       {"XXXX"},
       "Tag 98_: Mandatory qualifier PREP is missing. "},
      {"long qualifiers compare as text", {{"LONGQUALIF", 1}, {"ABC", 0}}, {"LONGQUALIF", "ABC"}, "pass"},
      {"long qualifier differing at the end",
       {{"LONGQUALIF", 1}},
       {"LONGQUALIX"},
       "Tag 98_: Mandatory qualifier LONGQUALIF is missing. "},
      {"a prefix is another qualifier", {{"ABCD", 1}}, {"ABC"}, "Tag 98_: Mandatory qualifier ABCD is missing. "},
      // Unknown qualifiers: the first in text order is named.
      {"unknown qualifiers", {{"AAAA", 0}, {"BBBB", 0}}, {"ZZZZ", "XXXX"}, "Tag 98_: Unknown qualifier XXXX found. "},
      // Order.
      {"mandatory first", {{"PREP", 1}, {"TRAD", 0}}, {"PREP", "TRAD"}, "pass"},
      {"mandatory cannot be skipped",
       {{"PREP", 1}, {"TRAD", 0}},
       {"TRAD", "PREP"},
       "Tag 98_: Qualifier TRAD is not in correct order. "},
      {"optional rows in order", {{"AAAA", 0}, {"BBBB", 0}}, {"AAAA", "BBBB"}, "pass"},
      {"only the end is left after the last row",
       {{"AAAA", 0}, {"BBBB", 0}},
       {"BBBB", "AAAA"},
       "Tag 98_: Qualifier AAAA is in wrong order or not valid. "},
      {"two members of one or-list",
       {{"XXXX", 1}, {"AAAA", 3}, {"BBBB", 3}, {"YYYY", 0}},
       {"XXXX", "AAAA", "BBBB"},
       "Tag 98_: Qualifier BBBB is in wrong order or not valid. "},
      {"or-list member then the next row", {{"XXXX", 1}, {"AAAA", 3}, {"BBBB", 3}, {"YYYY", 0}}, {"XXXX", "BBBB", "YYYY"}, "pass"},
      {"two members of one optional list",
       {{"XXXX", 1}, {"AAAA", 2}, {"BBBB", 2}, {"YYYY", 1}},
       {"XXXX", "AAAA", "BBBB", "YYYY"},
       "Tag 98_: Qualifier BBBB is not in correct order. "},
      {"optional list skipped", {{"XXXX", 1}, {"AAAA", 2}, {"BBBB", 2}, {"YYYY", 1}}, {"XXXX", "YYYY"}, "pass"},
      {"optional list then or-list", {{"AAAA", 2}, {"BBBB", 3}}, {"AAAA", "BBBB"}, "pass"},
      // An or-list member after an optional list member is reached only from list members.
      {"or-list member restricted to list predecessors",
       {{"XXXX", 0}, {"AAAA", 2}, {"BBBB", 3}},
       {"XXXX", "BBBB"},
       "Tag 98_: Qualifier BBBB is in wrong order or not valid. "},
      {"a row of another kind leads nowhere",
       {{"AAAA", 1}, {"QQQQ", 5}, {"BBBB", 1}},
       {"AAAA", "QQQQ", "BBBB"},
       "Tag 98_: Qualifier BBBB is not in correct order. "},
      // Option letters.
      {"option letter listed", {{"PREP", 1, "A,C"}, {"TRAD", 0}}, {"PREP/98C"}, "pass"},
      {"option letter not listed",
       {{"PREP", 1, "A"}, {"TRAD", 0}},
       {"PREP/98C"},
       "Tag 98_: Qualifier PREP is not in correct order. "},
      {"a tag without option letter matches any row", {{"PREP", 1, "A"}, {"TRAD", 0}}, {"PREP/98"}, "pass"},
      // A repeated qualifier counts once, at its later field.
      {"repeated qualifier moves", {{"AAAA", 0}, {"BBBB", 0}}, {"AAAA", "BBBB", "AAAA"},
       "Tag 98_: Qualifier AAAA is in wrong order or not valid. "},
  };
  for (const CheckCase& c : cases) {
    EXPECT_EQ(Check(RulesOf(c.rows), c.fields), c.expected) << c.name;
  }
}

TEST(QualifierChecksTest, OrderCheckIsSkippedWhenIgnoredOrForASingleRow) {
  const RuleSet twoRows = RulesOf({{"PREP", 1}, {"TRAD", 0}});
  EXPECT_EQ(Check(twoRows, {"TRAD", "PREP"}, /*ignoreOrder=*/true), "pass");
  // Unknown and mandatory checks still run.
  EXPECT_EQ(Check(twoRows, {"TRAD", "PREP", "XXXX"}, true), "Tag 98_: Unknown qualifier XXXX found. ");
  // A single row: a field whose option letter it does not list still passes.
  EXPECT_EQ(Check(RulesOf({{"PREP", 1, "A"}}), {"PREP/98C"}), "pass");
}

TEST(QualifierChecksTest, FailureAppendsToErrorTextAndLogs) {
  const RuleSet ruleSet = RulesOf({{"PREP", 1}, {"TRAD", 0}, {"FRNF", 0}});
  SwiftParsedMessage message;
  message.errorText = "before ";
  std::vector<std::string> logLines = {"earlier"};
  EXPECT_EQ(Check(ruleSet, {"TRAD", "FRNF"}, false, &message, &logLines),
            "Tag 98_: Mandatory qualifier PREP is missing. ");
  EXPECT_EQ(message.errorText,
            "before Tag 98_: Mandatory qualifier PREP is missing. \r\n>> Qualifier(s) checked: FRNF TRAD \r\n");
  EXPECT_EQ(logLines, (std::vector<std::string>{"earlier", "Tag 98_: Mandatory qualifier PREP is missing. "}));
  EXPECT_EQ(message.loadError, 0);  // the state machine decides about the message
  EXPECT_TRUE(message.errors.empty());

  // Other failures carry no list of the qualifiers checked.
  SwiftParsedMessage second;
  std::vector<std::string> lines;
  EXPECT_EQ(Check(ruleSet, {"TRAD", "PREP"}, false, &second, &lines),
            "Tag 98_: Qualifier TRAD is not in correct order. ");
  EXPECT_EQ(second.errorText, "Tag 98_: Qualifier TRAD is not in correct order. ");
  EXPECT_EQ(lines.size(), 1u);
}

TEST(QualifierChecksTest, RowsAreOrderedByLoadSeq) {
  RuleSet ruleSet;
  for (auto [seq, qualifier, kind] : {std::tuple{2, "TRAD", 0}, std::tuple{1, "PREP", 1}}) {
    QualifSpecRow row;
    row.QLFKey = kKey;
    row.QLFLoadSeq = seq;
    row.QLFQualifier = qualifier;
    row.QLFMandatory = kind;
    row.QLFOption = "A";
    ruleSet.qualifSpecs.Add(kKey, row);
  }
  EXPECT_EQ(Check(ruleSet, {"PREP", "TRAD"}), "pass");
  EXPECT_EQ(Check(ruleSet, {"TRAD", "PREP"}), "Tag 98_: Qualifier TRAD is not in correct order. ");
}

TEST(QualifierChecksTest, TagTextComesFromTheKey) {
  EXPECT_EQ(QualifierTagText("MT540_98_12"), "98_");
  EXPECT_EQ(QualifierTagText("MT540_9"), "9_");
  EXPECT_EQ(QualifierTagText("MT5"), "_");
  EXPECT_EQ(OptionLetterOf("98A"), 'A');
  EXPECT_EQ(OptionLetterOf("20"), '\0');
}

// What the group holds after each field, as "key|QUAL@pos,..." .
std::string GroupText(const QualifierGroup& group) {
  std::string text = group.key + "|";
  for (const QualifierEntry& e : group.entries) {
    text += e.qualifier + (e.option ? std::string(1, e.option) : std::string()) + "@" + std::to_string(e.position) + ",";
  }
  return text;
}

TEST(QualifierChecksTest, BookkeepingCollectsFieldsAndChecksOnKeyChange) {
  RuleSet ruleSet = RulesOf({{"PREP", 1}, {"TRAD", 0}});
  QualifSpecRow other;
  other.QLFKey = "MT540_90_13";
  other.QLFLoadSeq = 1;
  other.QLFQualifier = "DEAL";
  other.QLFMandatory = 1;
  ruleSet.qualifSpecs.Add(other.QLFKey, other);

  SwiftParsedMessage message;
  std::vector<std::string> logLines;
  ParserSettings settings;
  QualifierGroup group;
  // Each field as the state machine would treat it when its row is taken;
  // "failed" when the verdict is against it.
  auto take = [&](std::string_view rowKey, std::string_view qualifier, std::string_view tag) {
    if (UpdateQualifierGroup(group, rowKey, qualifier, tag, message, ruleSet, settings, logLines) ==
        QualifierVerdict::kFailed) {
      return std::string("failed");
    }
    std::string during = GroupText(group);
    group.SetKey(rowKey);
    return during;
  };

  EXPECT_EQ(take("", "", "20C"), "|");
  EXPECT_EQ(take(kKey, "PREP", "98A"), "|PREPA@1,");
  EXPECT_EQ(take(kKey, "TRAD", "98C"), "MT540_98_12|PREPA@1,TRADC@2,");
  EXPECT_EQ(take(kKey, "TRAD", "98C"), "MT540_98_12|PREPA@1,TRADC@3,");
  // A new key checks the old group (PREP, TRAD pass) and starts again.
  EXPECT_EQ(take("MT540_90_13", "DEAL", "90A"), "|DEALA@1,");
  EXPECT_EQ(group.key, "MT540_90_13");
  // A field without qualifier checks the open group and empties the key.
  EXPECT_EQ(take("", "", "22F"), "|");
  EXPECT_TRUE(logLines.empty());

  // A failing group fails the bookkeeping of the next candidate row.
  take(kKey, "TRAD", "98A");
  EXPECT_EQ(take("", "", "22F"), "failed");
  EXPECT_EQ(logLines, std::vector<std::string>{"Tag 98_: Mandatory qualifier PREP is missing. "});
  EXPECT_EQ(message.errorText,
            "Tag 98_: Mandatory qualifier PREP is missing. \r\n>> Qualifier(s) checked: TRAD \r\n");

  // Reset for the next candidate row after a failure.
  group.Reset("MT540_90_13");
  EXPECT_EQ(GroupText(group), "MT540_90_13|");
  EXPECT_EQ(group.counter, 0);
}

TEST(QualifierChecksTest, ANonRepeatableQualifierMayNotComeAgainInItsGroup) {
  // PREP may repeat, SETT not; TRAD's rows say nothing (files without the
  // column), which allows it.
  const RuleSet ruleSet = RulesOf({{"PREP", 0, "A,C", 1}, {"SETT", 1, "A,C", 0}, {"TRAD", 0}});
  ParserSettings settings;
  struct Case {
    std::vector<std::string> qualifiers;  // fields of one group, in order
    std::string verdict;                  // "pass" or the log line of the failure
  } cases[] = {
      {{"SETT", "PREP", "PREP", "TRAD", "TRAD"}, "pass"},
      {{"SETT", "SETT"}, "Tag 98_: Qualifier SETT is not repeatable but found again. "},
      {{"SETT", "PREP", "SETT"}, "Tag 98_: Qualifier SETT is not repeatable but found again. "},
  };
  for (const Case& c : cases) {
    SwiftParsedMessage message;
    std::vector<std::string> logLines;
    QualifierGroup group;
    std::string verdict = "pass";
    for (const std::string& qualifier : c.qualifiers) {
      if (UpdateQualifierGroup(group, kKey, qualifier, "98A", message, ruleSet, settings, logLines) ==
          QualifierVerdict::kFailed) {
        verdict = logLines.back();
        break;
      }
      group.SetKey(kKey);
    }
    EXPECT_EQ(verdict, c.verdict) << c.qualifiers.size();
  }
  // The same qualifier in a new group (another occurrence of the sequence,
  // after a field without qualifier) is no repetition.
  SwiftParsedMessage message;
  std::vector<std::string> logLines;
  QualifierGroup group;
  for (const char* qualifier : {"SETT", "", "SETT"}) {
    const std::string rowKey = *qualifier ? kKey : "";
    EXPECT_EQ(UpdateQualifierGroup(group, rowKey, qualifier, "98A", message, ruleSet, settings, logLines),
              QualifierVerdict::kPassed);
    group.SetKey(rowKey);
  }
}

TEST(QualifierChecksTest, QualifierDescriptionTakesTheFirstRealRow) {
  RuleSet ruleSet = RulesOf({{"PREP", 1}, {"TRAD", 0}, {"PREP", 0}});
  QualifSpecRow placeholder;
  placeholder.QLFKey = "MT540_22_5";
  placeholder.QLFLoadSeq = 1;
  placeholder.QLFQualifier = "SETR";
  placeholder.QLFShortDesc = "Qualifier Description";
  ruleSet.qualifSpecs.Add(placeholder.QLFKey, placeholder);

  const QualifSpecRow* prep = QualifierDescription(ruleSet, kKey, "PREP");
  ASSERT_NE(prep, nullptr);
  EXPECT_EQ(prep->QLFLoadSeq, 1);
  EXPECT_EQ(prep->QLFShortDesc, "Short PREP");
  EXPECT_EQ(prep->QLFLogDesc, "Long PREP");
  const QualifSpecRow* trad = QualifierDescription(ruleSet, kKey, "TRAD");
  ASSERT_NE(trad, nullptr);
  EXPECT_EQ(trad->QLFLoadSeq, 2);
  EXPECT_EQ(QualifierDescription(ruleSet, kKey, "XXXX"), nullptr);
  EXPECT_EQ(QualifierDescription(ruleSet, "MT540_22_5", "SETR"), nullptr);
  EXPECT_EQ(QualifierDescription(ruleSet, "MT999_98_1", "PREP"), nullptr);
}

}  // namespace
