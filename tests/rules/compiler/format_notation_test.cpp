// SWIFT format notation turned into first-line patterns, line conditions and
// subfield patterns, checked on accepted and rejected samples.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Regex.h"
#include "rules/RuleTables.h"
#include "rules/FormatNotation.h"

namespace {

using rulec::TranslateNotation;

const std::string kX = "[0-9A-Za-z/?:().,'+ -]";

struct FirstLineCase {
  const char* notation;
  std::string pattern;
  std::vector<std::string> accepted;
  std::vector<std::string> rejected;
};

TEST(FormatNotation, FirstLinePatternsAcceptAndRejectSamples) {
  const FirstLineCase cases[] = {
      {"16x", "^" + kX + "{1,16}$", {"REF-123/A", "a b"}, {"", "12345678901234567", "ab_c", "ab;c"}},
      {"3!a15d", "^[A-Z]{3}[0-9]+,{0,1}[0-9]*$", {"EUR1000,", "USD12,5", "JPY100"}, {"EU1000,", "EUR1,0,0", "EUR", "eur1,"}},
      {":4!c//8!n6!n", "^:[A-Z0-9]{4}//[0-9]{8}[0-9]{6}$", {":PREP//20210101120000"},
       {":PREP//2021010112000", ":prep//20210101120000", "PREP//20210101120000"}},
      {":4!c/[8c]/4!c", "^:[A-Z0-9]{4}/([A-Z0-9]{1,8})?/[A-Z0-9]{4}$", {":SETR//TRAD", ":SETR/XCHG/TRAD"},
       {":SETR/TOOLONGSS/TRAD", ":SETR/TRAD"}},
      {"6!n3!a15d", "^[0-9]{6}[A-Z]{3}[0-9]+,{0,1}[0-9]*$", {"210101EUR1000,50"}, {"21010EUR1,", "210101EUR"}},
      {"5n[/5n]", "^[0-9]{1,5}(/[0-9]{1,5})?$", {"1", "12345/1"}, {"123456", "1/", "/1"}},
      {"4*35x", "^" + kX + "{1,35}$", {"NAME"}, {std::string(36, 'A')}},
      {"16x and 4*35x", "^" + kX + "{1,16}$", {"ABC"}, {std::string(17, 'A')}},
      {":4!c//[N]15d", "^:[A-Z0-9]{4}//(N)?[0-9]+,{0,1}[0-9]*$", {":RATE//N1,5", ":RATE//2,"}, {":RATE//-1,5"}},
      {"[/1!a][/34x]$4!a2!a2!c[3!c]", "^((/[A-Z])?(/" + kX + "{1,34})?|[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?)$",
       {"/D/12345", "/12345", "DEUTDEFF", "DEUTDEFF500"}, {"DEUTDE", "deutdeff", "DEUTDEFF5"}},
      {"[ISIN1!e12!c]$[4*35x]", "^(ISIN [A-Z0-9]{12}|" + kX + "{1,35})$", {"ISIN US0378331005", "ANY TEXT"},
       {"", std::string(36, 'A')}},
      {"", "^$", {""}, {"X"}},
      {"6!n[4!n]2a[1!a]15d1!a3!c16x[//16x]$[34x]", "", {"2101010101CR1000,NTRFNONREF//B123", "210101D1,S1234REF"},
       {"210101XX"}},
  };
  for (const FirstLineCase& test : cases) {
    const rulec::FormatTranslation translation = TranslateNotation(test.notation);
    if (!test.pattern.empty()) {
      EXPECT_EQ(translation.firstLine, test.pattern) << test.notation;
    }
    for (const std::string& sample : test.accepted) {
      EXPECT_TRUE(regex::Search(translation.firstLine, sample)) << test.notation << " should accept " << sample;
    }
    for (const std::string& sample : test.rejected) {
      EXPECT_FALSE(regex::Search(translation.firstLine, sample)) << test.notation << " should reject " << sample;
    }
  }
}

TEST(FormatNotation, ContinuationLinesGetConditionsAndCountsTheLineChecksRead) {
  struct Case {
    const char* notation;
    const char* content;
    const char* fst;
    std::string sec;
    const char* checks;
    int maxLines;  // as the field checks read it from the content
    int width;
  };
  const Case cases[] = {
      {"4*35x", "4*35x", "", "^" + kX + "{1,35}$", "", 4, 35},
      {"16x and 4*35x", "16x and 4*35x", "", "^" + kX + "{1,35}$", "", 5, 35},
      {":4!c//10*35x", ":4!c//10*35x", "", "^" + kX + "{1,35}$", "", 10, 35},
      {"[/34x]$4*35x", "[/34x] and 4*35x", "", "^" + kX + "{1,35}$", "", 5, 35},
      {"35x$4*(1!n/33x)", "35x and 4*(1!n/33x)", "", "^[0-9]/" + kX + "{1,33}$", "", -1, -1},
      // A second line that must follow some first lines: the second-line rule.
      {"[/34x]$4!a2!a2!c[3!c]", "[/34x] and 4!a2!a2!c[3!c]", "^/[0-9A-Za-z/?:().,'+ -]{1,34}$",
       "^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$", "SLM", -1, -1},
      {"3!n$6!n$[4!n6!n]", "3!n and 6!n and [4!n6!n]", "^[0-9]{3}$", "^[0-9]{6}$", "SLM", -1, -1},
      {"73x$[n*78x]", "73x and [n*78x]", "", "^" + kX + "{1,78}$", "", -1, -1},
      {"3!a15d", "3!a15d", "", "", "", -1, -1},
  };
  for (const Case& test : cases) {
    const rulec::FormatTranslation translation = TranslateNotation(test.notation);
    EXPECT_EQ(translation.content, test.content) << test.notation;
    EXPECT_EQ(translation.fstLineCond, test.fst) << test.notation;
    EXPECT_EQ(translation.secLineCond, test.sec) << test.notation;
    EXPECT_EQ(translation.ruleChecks, test.checks) << test.notation;
    const FormatContentLimits limits = FormatContentLimits::Of(translation.content);
    EXPECT_EQ(limits.allowsContinuation, !test.sec.empty()) << test.notation;
    EXPECT_EQ(limits.maxLines, test.maxLines) << test.notation;
    EXPECT_EQ(limits.lineWidth, test.width) << test.notation;
  }
  // The second-line rule fires for an account line alone, not for a BIC alone.
  const rulec::FormatTranslation bic = TranslateNotation("[/34x]$4!a2!a2!c[3!c]");
  EXPECT_TRUE(regex::Search(bic.fstLineCond, "/12345"));
  EXPECT_FALSE(regex::Search(bic.fstLineCond, "DEUTDEFF"));
}

TEST(FormatNotation, RefusesMalformedNotation) {
  for (const char* notation : {"4*", "[16x", "16x]", "16q", "4*35x$$3!a", "0x", ":4!c//4*35x3!a", "4*(1!n", "3!d"}) {
    EXPECT_THROW(TranslateNotation(notation), rulec::NotationError) << notation;
  }
  // Nesting is bounded: the reader and the pattern writers recurse.
  EXPECT_THROW(TranslateNotation(std::string(21, '[') + "4!c" + std::string(21, ']')), rulec::NotationError);
  EXPECT_THROW(rulec::LayoutOf(std::string(30000, '[') + "4!c" + std::string(30000, ']')), rulec::NotationError);
}

TEST(FormatNotation, SubfieldPatternsCaptureEachValue) {
  struct Case {
    const char* notation;
    std::vector<std::string> lines;                  // the field's lines
    std::vector<std::vector<std::string>> values;    // per subfield, per line: the captured value
  };
  const Case cases[] = {
      {"6!n3!a15d", {"210101EUR1000,50"}, {{"210101"}, {"EUR"}, {"1000,50"}}},
      {":4!c//[N]15d", {":RATE//N12,5"}, {{"RATE"}, {"12,5"}}},
      {":4!c/[8c]/4!c", {":SETR/XCHG/TRAD"}, {{"SETR"}, {"XCHG"}, {"TRAD"}}},
      {"6!n[4!n]2a[1!a]15d1!a3!c16x[//16x]$[34x]",
       {"2101010101CR1000,NTRFREF1//BANK2", "SUPPLEMENT"},
       {{"210101", ""}, {"0101", ""}, {"CR", ""}, {"", ""}, {"1000,", ""}, {"N", ""}, {"TRF", ""},
        {"REF1", ""}, {"BANK2", ""}, {"", "SUPPLEMENT"}}},
      {"[/34x]$4!a2!a2!c[3!c]", {"/123456", "DEUTDEFF"}, {{"/123456", ""}, {"", "DEUTDEFF"}}},
      {":4!c//4*35x", {":ADDR//LINE ONE", "LINE TWO"}, {{"ADDR", ""}, {"LINE ONE", ""}, {"", "LINE TWO"}}},
  };
  for (const Case& test : cases) {
    const std::vector<rulec::Subfield> subfields = rulec::SubfieldsOf(test.notation);
    ASSERT_EQ(subfields.size(), test.values.size()) << test.notation;
    for (std::size_t s = 0; s < subfields.size(); ++s) {
      FieldDetailRow row;
      row.FLDRegExp = subfields[s].pattern;
      row.Prepare();
      for (std::size_t line = 0; line < test.lines.size(); ++line) {
        const bool applies = row.lineSelector == FieldDetailRow::kEveryLine ||
                             row.lineSelector == static_cast<int>(line) + 1;
        const std::string value = applies ? regex::Extract(row.PatternText(), test.lines[line]) : "";
        EXPECT_EQ(value, test.values[s][line]) << test.notation << " subfield " << s + 1 << " line " << line + 1
                                               << " pattern " << subfields[s].pattern;
      }
    }
  }
  // The sign letter before a number is found by the sign pattern.
  const std::vector<rulec::Subfield> rate = rulec::SubfieldsOf(":4!c//[N]15d");
  EXPECT_TRUE(rate[1].decimal);
  EXPECT_EQ(rate[1].maxLength, 15);
  EXPECT_EQ(regex::Extract(rate[1].signPattern, ":RATE//N12,5"), "N");
  EXPECT_EQ(regex::Extract(rate[1].signPattern, ":RATE//12,5"), "");
  // A sign before the currency signs the amount after it, not the currency.
  const std::vector<rulec::Subfield> settled = rulec::SubfieldsOf("[N]3!a15d");
  EXPECT_EQ(regex::Extract(settled[1].signPattern, "NUSD15000,00"), "N");
  EXPECT_EQ(regex::Extract(settled[1].signPattern, "USD15000,00"), "");
  const std::vector<rulec::Subfield> amount = rulec::SubfieldsOf(":4!c//[N]3!a15d");
  EXPECT_EQ(regex::Extract(amount[2].signPattern, ":SETT//NUSD15000,00"), "N");
  EXPECT_EQ(regex::Extract(amount[2].signPattern, ":SETT//USD15000,00"), "");
  // Spans join subfields of one line.
  EXPECT_EQ(rulec::SubfieldsOf("1!a3!c16x", {2}).size(), 2u);
  EXPECT_THROW(rulec::SubfieldsOf("3!n$6!n", {2}), rulec::NotationError);
}

}  // namespace
