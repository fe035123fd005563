#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageBox.h"
#include "parser/RuleChecks.h"
#include "base/Regex.h"

namespace {

// Views of the test's texts, which outlive each call.
std::vector<std::string_view> LinesOf(const std::vector<std::string>& values) {
  return std::vector<std::string_view>(values.begin(), values.end());
}

// "pass" or the error text's first line.
std::string RunRules(const std::string& codes, const std::string& pattern, const std::vector<std::string>& values) {
  std::string errorText = "untouched";
  if (RunRuleChecks(codes, pattern, LinesOf(values), &errorText)) {
    return errorText == "untouched" ? "pass" : "pass, but the text changed";
  }
  return errorText.substr(0, errorText.find('\n'));
}

struct RuleCase {
  const char* name;
  std::string codes;
  std::string pattern;
  std::vector<std::string> lines;
  std::string expected;
};

TEST(RuleChecksTest, SlashRuleT26) {
  const std::string kQualified = "^:[A-Z0-9]{4}//(.*)$";
  const std::vector<RuleCase> cases = {
      {"leading slash", "T26", "", {"/ABC"}, "Error Code T26 for line '/ABC'"},
      {"trailing slash", "T26", "", {"ABC/"}, "Error Code T26 for line 'ABC/'"},
      {"two slashes", "T26", "", {"AB//C"}, "Error Code T26 for line 'AB//C'"},
      {"one slash inside", "T26", "", {"A/B"}, "pass"},
      {"empty line", "T26", "", {""}, "pass"},
      {"a later line fails", "SLM;T26", "", {"ABC", "DEF", "/X"}, "Error Code T26 for line '/X'"},
      {"codes with empty pieces", ";T26;", "", {"/X"}, "Error Code T26 for line '/X'"},
      {"other codes are ignored", "SLM;T26X;t26", "", {"/X//"}, "pass"},
      {"no codes", "", "", {"//"}, "pass"},
      {"qualifier slashes are not checked", "T26", kQualified, {":SAFE//1234/5"}, "pass"},
      {"the captured part is checked", "T26", kQualified, {":SAFE///123"}, "Error Code T26 for line '/123'"},
      {"no capture checks nothing", "T26", kQualified, {"//no qualifier//"}, "pass"},
      {"only the first line is captured", "T26", kQualified, {":SAFE//12", ":SAFE//34"},
       "Error Code T26 for line ':SAFE//34'"},
  };
  for (const RuleCase& c : cases) EXPECT_EQ(RunRules(c.codes, c.pattern, c.lines), c.expected) << c.name;
}

TEST(RuleChecksTest, T26TextAndRowForm) {
  StateTableRow row;
  row.FMTRuleChecks = "T26";
  row.FMTRuleApplied = "^:[A-Z0-9]{4}//(.*)$";
  std::string errorText;
  EXPECT_TRUE(RunRuleChecks(row, LinesOf({":SAFE//1/2"}), &errorText));
  EXPECT_FALSE(RunRuleChecks(row, LinesOf({":SAFE//1/2/"}), &errorText));
  EXPECT_EQ(errorText,
            "Error Code T26 for line '1/2/'\n"
            "The data content of this field may not contain a / as its first character,\n"
            "nor as its last character;\n"
            "nor may it contain // (two consecutive slashes) anywhere within its contents.");
}

TEST(RuleChecksTest, InvalidRulePatternIsShownAndPassedOn) {
  auto presenter = std::make_unique<RecordingPresenter>();
  RecordingPresenter* calls = presenter.get();
  SetMessagePresenter(std::move(presenter));
  std::string errorText;
  EXPECT_THROW(RunRuleChecks("T26", "([", LinesOf({"ABC"}), &errorText), RegexError);
  ASSERT_EQ(calls->calls.size(), 1u);
  EXPECT_TRUE(calls->calls[0].text.starts_with("Exception in evaluation of regular expression in rule check: ([.\n"))
      << calls->calls[0].text;
  // Without T26 the pattern is never compiled.
  EXPECT_TRUE(RunRuleChecks("SLM", "([", LinesOf({"ABC"}), &errorText));
}

struct ContentCase {
  const char* name;
  std::vector<std::string> lines;
  std::string expected;  // "" for accepted
};

TEST(RuleChecksTest, FieldContentRules) {
  const std::string blanks = "Error (Tag 70E): Field content must not be entierly composed of blank characters.";
  const std::string leading = "Error (Tag 70E): Subsequent lines may not start with a colon ':' or hyphen'-' .";
  const std::vector<ContentCase> cases = {
      {"one line of blanks", {"   "}, blanks},
      {"one blank", {" "}, blanks},
      {"one empty line", {""}, ""},
      {"blanks and text", {" a "}, ""},
      {"multi-line field with a blank first line", {"   ", "TEXT"}, ""},
      {"continuation with a colon", {"TEXT", ":20C:ABC"}, leading},
      {"continuation with a hyphen", {"TEXT", "OK", "-X"}, leading},
      {"first line with a colon", {":SAFE//ABC"}, ""},
      {"empty continuation line", {"TEXT", ""}, ""},
      {"colon inside a continuation line", {"TEXT", "A:B-C"}, ""},
  };
  for (const ContentCase& c : cases) {
    SwiftParsedMessage message;
    const int result = CheckFieldContent(message, LinesOf(c.lines), 12, "70E");
    EXPECT_EQ(message.errorText, c.expected) << c.name;
    EXPECT_EQ(result, c.expected.empty() ? 0 : -1) << c.name;
    EXPECT_EQ(message.loadError, c.expected.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(message.errorLine, c.expected.empty() ? 0 : 12) << c.name;
    EXPECT_TRUE(message.errors.empty()) << c.name;
  }
}

}  // namespace
