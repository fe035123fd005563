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
      {{.content = "16x"}, {"A", "B"}, std::string("2|") + fieldformat::kTooManyLinesHint},
      // A format text that is no notation keeps the count and width checks alone.
      {{.content = "[16x"}, {"A", "B"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Verdict(c.format, c.lines), c.expected) << c.format.content << " with " << c.lines.size() << " lines";
  }
}

// Every line is checked against the lines its format allows.
TEST(FieldFormatChecks, LinesFollowTheLayoutOfTheFormat) {
  const std::string tooMany = fieldformat::kTooManyLinesHint;
  const std::string noData = fieldformat::kNoValidDataHint;
  const std::string bic = "4!a2!a2!c[3!c]";
  const std::string l65(65, 'A');
  const std::string l66(66, 'A');
  const std::string l78(78, 'A');
  struct Case {
    std::string content;
    std::vector<std::string_view> lines;
    std::string expected;
  } cases[] = {
      {"[/1!a][/34x] and " + bic, {"BANKDEFFXXX"}, ""},
      {"[/1!a][/34x] and " + bic, {"/D/12345", "BANKDEFF"}, ""},
      {"[/1!a][/34x] and " + bic, {"/D/12345", "BANKDEFF", "MORE"}, "3|" + tooMany},
      {"[/1!a][/34x] and " + bic, {"/D/12345", "BANKDEFF", "@@@ {not swift} ###"}, "3|" + tooMany},
      {"[/1!a][/34x] and " + bic, {"BANKDEFFXXX", "BANKDEFFXXX"}, "2|" + tooMany},
      {"[/1!a][/34x] and " + bic, {"/D/12345", "bank"}, "2|" + noData},
      {"[/1!a][/34x] and [35x]", {"/D/1", "@@@"}, "2|" + noData},  // character set of a text line
      {"35x and " + bic, {"ACCOUNT", "BANKDEFF", "BANKDEFF"}, "3|" + tooMany},
      {"3!n and 6!n and [4!n6!n]", {"103", "210302", "1234123456"}, ""},
      {"3!n and 6!n and [4!n6!n]", {"103", "210302", "1234123456", "X"}, "4|" + tooMany},
      {"3!n and 6!n and [4!n6!n]", {"103", "210302", "12341234"}, "3|" + noData},
      {"35x and 4*(1!n/33x)", {"/ACC", "1/NAME", "2/STREET", "3/DE/TOWN", "4/1970"}, ""},
      {"35x and 4*(1!n/33x)", {"/ACC", "1/NAME", "2/STREET", "3/DE/TOWN", "4/1970", "5/X"}, "6|" + tooMany},
      {"35x and 4*(1!n/33x)", {"/ACC", "NAME"}, "2|" + noData},
      {"35x and 4*(1!n/33x)", {"/ACC"}, "1|Applied format of tag Field 70 requests at least a second line.\r\nSee allowed format list:\r\n\r\n"},
      {"73x and [n*78x]", {"", "TEXT", "TEXT"}, ""},  // an empty first line left to its pattern
      // Free text longer than a line runs on over lines of the network width.
      {":4!c//8000z", {":ADTX//TEXT", l65, "{MORE"}, ""},
      {":4!c//8000z", {":ADTX//TEXT", l66}, "2|" + noData},
      {"9000z", {"TEXT", l65, "@#"}, ""},
      {"1800y", {"UNA:+.? '", l78}, ""},
      {":4!c//50z", {":ADTX//TEXT", "MORE"}, "2|" + tooMany},  // fits one line: no run-on
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Verdict({.content = c.content}, c.lines), c.expected) << c.content << " with " << c.lines.size()
                                                                      << " lines";
  }
}

TEST(FieldFormatChecks, RunOnTextIsLimitedToItsTotalLength) {
  const std::string line(65, 'A');
  std::vector<std::string_view> lines = {":ADTX//X"};
  // 8 + 38 * (2 + 65) = 2554 characters with the line breaks: more than 2500 + 7.
  for (int i = 0; i < 38; ++i) lines.push_back(line);
  EXPECT_EQ(Verdict({.content = ":4!c//2500z"}, lines), "39|" + std::string(fieldformat::kNoValidDataHint));
  lines.resize(37);  // 8 + 36 * 67 = 2420
  EXPECT_EQ(Verdict({.content = ":4!c//2500z"}, lines), "");
}

TEST(FieldFormatChecks, RunOnTextTakesContinuationLines) {
  RuleSetBuilder builder;
  builder.Format("70F", {.content = ":4!c//8000z"}).Format("77T", {.content = "9000z"})
      .Format("20", {.content = "16x"});
  const RuleSet& rules = builder.rules();
  EXPECT_TRUE(fieldformat::AllowsContinuation(rules, "70F", "MT564", false));
  EXPECT_TRUE(fieldformat::AllowsContinuation(rules, "77T", "MT103", false));
  EXPECT_FALSE(fieldformat::AllowsContinuation(rules, "20", "MT103", false));
}

TEST(FieldFormatChecks, LineConditions) {
  const FormatArgs slm{.content = "35x and [3*35x]", .description = "Narrative", .fst = "^/BNF/", .sec = "^[A-Z]+$",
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
