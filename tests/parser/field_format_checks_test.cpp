#include "parser/FieldFormatChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parser/ParserFixture.h"
#include "parser/RuleSetBuilder.h"

namespace {

using parsertest::Boxes;
using parsertest::FormatArgs;
using parsertest::RuleSetBuilder;

StateTableRow RowWith(const FormatArgs& format) {
  RuleSetBuilder builder;
  builder.Format("70", format).Row({.id = 1, .tag = "70", .state = 0, .next = 1});
  return builder.rules().stateTable.Rows(0)[0];
}

// "line|hint" of the first failing check, "" when all pass.
std::string Verdict(const FormatArgs& format, const std::vector<std::string_view>& lines) {
  const fieldformat::LineCheckResult result = fieldformat::CheckFieldLines(RowWith(format), lines);
  return result.passed() ? "" : std::to_string(result.failedLine) + "|" + result.hint;
}

TEST(FieldFormatChecks, ContinuationFollowsTheFormatText) {
  RuleSetBuilder builder;
  builder.Format("70", {.content = "4*35x"})
      .Format("77E", {.content = "73x and n*78x"})
      .Format("50K", {.content = "[/34x]\nAND 4*35x"})
      .Format("20", {.content = "16x"});
  const RuleSet& rules = builder.rules();
  EXPECT_TRUE(fieldformat::AllowsContinuation(rules, "70", "MT999", false));
  EXPECT_TRUE(fieldformat::AllowsContinuation(rules, "77E", "MT999", false));
  EXPECT_TRUE(fieldformat::AllowsContinuation(rules, "50K", "MT999", false));
  EXPECT_FALSE(fieldformat::AllowsContinuation(rules, "20", "MT999", false));
  EXPECT_FALSE(fieldformat::AllowsContinuation(rules, "99Z", "MT999", false));  // no format at all
}

TEST(FieldFormatChecks, LineCountAndWidth) {
  const std::string l35(35, 'A');
  const std::string l36(36, 'A');
  struct Case {
    FormatArgs format;
    std::vector<std::string_view> lines;
    std::string expected;
  } cases[] = {
      {{.content = "4*35x"}, {"A", "B", "C", "D"}, ""},
      {{.content = "4*35x"}, {"A", "B", "C", "D", "E"}, std::string("5|") + fieldformat::kTooManyLinesHint},
      {{.content = "16x and 4*35x"}, {"A", "B", "C", "D", "E"}, ""},
      {{.content = "16x and 4*35x"}, {"A", "B", "C", "D", "E", "F"},
       std::string("6|") + fieldformat::kTooManyLinesHint},
      {{.content = "4*35x"}, {"A", l35}, ""},
      {{.content = "4*35x"}, {"A", l36}, std::string("2|") + fieldformat::kNoValidDataHint},
      // The first line is left to its pattern.
      {{.content = "4*35x"}, {l36}, ""},
      {{.content = "16x"}, {"A", "B"}, ""},  // no N*Mx group: neither count nor width
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Verdict(c.format, c.lines), c.expected) << c.format.content << " with " << c.lines.size() << " lines";
  }
}

TEST(FieldFormatChecks, LineConditions) {
  const FormatArgs slm{.content = "35x and 3*35x", .description = "Narrative", .fst = "^/BNF/", .sec = "^[A-Z]+$",
                       .checks = "T26;SLM"};
  EXPECT_EQ(Verdict(slm, {"/BNF/X"}),
            "1|Applied format of tag Narrative requests at least a second line.\r\nSee allowed format list:\r\n\r\n");
  EXPECT_EQ(Verdict(slm, {"OTHER"}), "");  // first-line condition not met
  EXPECT_EQ(Verdict({.fst = "^/BNF/", .sec = "^[A-Z]+$"}, {"/BNF/X"}), "");  // without SLM
  EXPECT_EQ(Verdict(slm, {"/BNF/X", "ABC"}), "");
  EXPECT_EQ(Verdict(slm, {"/BNF/X", "abc"}), std::string("2|") + fieldformat::kSecondLineNotAllowedHint);
  EXPECT_EQ(Verdict(slm, {"OTHER", "abc"}), "");  // the pair check needs the first condition

  const FormatArgs all{.content = "4*35x", .sec = "^[A-Z]+$"};
  EXPECT_EQ(Verdict(all, {"anything", "ABC", "DEF"}), "");
  EXPECT_EQ(Verdict(all, {"anything", "ABC", "d", "e"}), std::string("3|") + fieldformat::kAllLinesHint);
}

TEST(FieldFormatChecks, ConditionalPatterns) {
  Boxes boxes;
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<^/><^/[A-Z]+$><^[0-9]+$>", "/ABC"), "^/[A-Z]+$");
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<^/><^/[A-Z]+$><^[0-9]+$>", "123"), "^[0-9]+$");
  // Greedy parts: the text splits at the last two "><".
  // The condition is "a><b".
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<a><b><c><d>", "xa><by"), "c");
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<a><b><c><d>", "a"), "d");
  EXPECT_TRUE(boxes.Texts().empty());

  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<^/><^/$><>", "/"), "");
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<^/><^/$>", "/"), "");
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<^/><><x>", "/"), "");
  EXPECT_EQ(fieldformat::ResolveConditionalPattern("?IF<><a><b>", "/"), "");
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                               "Second expression missing in conditional regular expression ?IF<^/><^/$><>.",
                               "Second expression missing in conditional regular expression ?IF<^/><^/$>.",
                               "first expression missing in conditional regular expression ?IF<^/><><x>.",
                               "Condition missing in conditional regular expression ?IF<><a><b>.",
                           }));
}

TEST(FieldFormatChecks, InvalidConditionIsShownAndPassedOn) {
  Boxes boxes;
  EXPECT_THROW(fieldformat::ResolveConditionalPattern("?IF<(abc><a><b>", "x"), RegexError);
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts()[0].rfind("Exception in evaluation of regular expression (abc.\n", 0), 0u)
      << boxes.Texts()[0];

  // A broken line condition of the rule data: shown and passed on as well.
  EXPECT_THROW(Verdict({.sec = "[A-"}, {"A", "B"}), RegexError);
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

TEST(FieldFormatChecks, AllowedFormatList) {
  RuleSetBuilder builder;
  builder.Format("70", {.content = "4*35x", .description = "Remittance Information"})
      .Format("23B", {.description = "Bank Operation Code"})
      .Row({.id = 1, .tag = "70", .state = 3, .next = 4})
      .Row({.id = 2, .tag = "23B", .state = 3, .next = 4})
      .Row({.id = 3, .tag = "70", .state = 3, .next = 5})
      .Row({.id = 4, .tag = "88X", .state = 3, .next = 5})  // a tag without format
      .End(3);
  const RuleSet& rules = builder.rules();
  const auto rows = rules.stateTable.Rows(3);
  EXPECT_EQ(fieldformat::BuildAllowedFormatList(rules, rows, "", false),
            " 23B - Bank Operation Code\r\n"
            " 70 - Remittance Information, Format 4*35x\r\n"
            "88X\r\n");
  EXPECT_EQ(fieldformat::BuildAllowedFormatList(rules, rows, "70", false),
            " 70 - Remittance Information, Format 4*35x\r\n");
  EXPECT_EQ(fieldformat::BuildAllowedFormatList(rules, rows, "88X", false), "");
}

}  // namespace
