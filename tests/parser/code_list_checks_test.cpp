// Code-word checks: where each kind of list finds its code in a field, what
// passes, and the text and line of a rejection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/CodeListChecks.h"

namespace {

CodeListTable Lists() {
  CodeListTable lists;
  const auto add = [&](std::string tag, std::string qualifier, CodePlace place,
                       std::vector<std::string> codes) {
    lists.Add(CodeListRow{"", std::move(tag), std::move(qualifier), place, std::move(codes)}, false);
  };
  add("23B", "", CodePlace::kLine, {"CRED", "SPAY"});
  add("23E", "", CodePlace::kFirst, {"CHQB", "PHON"});
  add("13C", "", CodePlace::kSlashed, {"SNDTIME", "CLSTIME"});
  add("13C", "", CodePlace::kSign13C, {"+", "-"});
  add("22F", "SETR", CodePlace::kScheme, {"TRAD", "REPU"});
  add("60F", "", CodePlace::kMark, {"C", "D"});
  add("61", "", CodePlace::kMark61, {"C", "D", "EC", "ED", "RC", "RD"});
  add("61", "", CodePlace::kType61, {"S", "N", "F"});
  add("50F", "", CodePlace::kLineNumber, {"1", "2", "3"});
  return lists;
}

struct Case {
  const char* tag;
  const char* qualifier;
  std::vector<std::string_view> lines;
  const char* error;  // "" when the field passes
  std::size_t line;
};

TEST(CodeListChecks, FindEachCodeWhereItsListSaysAndNameTheFault) {
  const CodeListTable lists = Lists();
  const std::vector<Case> cases = {
      {"23B", "", {"SPAY"}, "", 0},
      {"23B", "", {"ABCD"}, "Error (Tag 23B): Code 'ABCD' is not allowed.\r\n Allowed codes: CRED, SPAY", 1},
      {"23B", "", {"cred"}, "Error (Tag 23B): Code 'cred' is not allowed.\r\n Allowed codes: CRED, SPAY", 1},
      {"23E", "", {"PHON/0049 30 1234"}, "", 0},
      {"23E",
       "",
       {"XXXX/CHQB"},
       "Error (Tag 23E): Code 'XXXX' is not allowed.\r\n Allowed codes: CHQB, PHON",
       1},
      {"13C", "", {"/CLSTIME/0915-0100"}, "", 0},
      {"13C", "", {"/XNDTIME/0915+0100"}, "Error (Tag 13C): Code 'XNDTIME' is not allowed.", 1},
      {"13C",
       "",
       {"/SNDTIME/0915X0100"},
       "Error (Tag 13C): Sign 'X' is not allowed.\r\n Allowed codes: +, -",
       1},
      {"22F", "SETR", {":SETR//REPU"}, "", 0},
      {"22F", "SETR", {":SETR/ABCD/XXXX"}, "", 0},  // the scheme's own codes
      {"22F", "SETR", {":SETR//XXXX"}, "Error (Tag 22F::SETR): Code 'XXXX' is not allowed.", 1},
      {"22F", "STCO", {":STCO//XXXX"}, "", 0},  // no list for that qualifier
      {"60F", "", {"D241024EUR1,"}, "", 0},
      {"60F", "", {"X241024EUR1,"}, "Error (Tag 60F): Debit/credit mark 'X' is not allowed.", 1},
      {"61", "", {"2410251025CE50,00NTRFNONREF"}, "", 0},  // mark C, funds code E
      {"61", "", {"241025RD50,00S103REF"}, "", 0},         // no entry date, mark RD
      {"61", "", {"241025ECR50,00FCHGREF"}, "", 0},        // mark EC, funds code R
      {"61", "", {"2410251025X50,00NTRFNONREF"}, "Error (Tag 61): Debit/credit mark 'X' is not allowed.", 1},
      {"61", "", {"2410251025E50,00NTRFNONREF"}, "Error (Tag 61): Debit/credit mark 'E' is not allowed.", 1},
      {"61",
       "",
       {"2410251025C50,00XTRFNONREF"},
       "Error (Tag 61): Transaction type 'XTRF' is not allowed.\r\n Allowed codes: S, N, F (followed by 3 "
       "characters)",
       1},
      {"50F", "", {"/12345", "1/JOHN DOE", "3/DE/BERLIN"}, "", 0},
      {"50F", "", {"/12345", "1/JOHN DOE", "9/XX"}, "Error (Tag 50F): Line number '9' is not allowed.", 3},
      {"35B", "", {"ISIN DE0007164600", "SIEMENS AG"}, "", 0},
      {"35B", "", {"/XS/123456789"}, "", 0},
      {"35B", "", {"isin DE0007164600"}, "Error (Tag 35B): 'isin DE0007164600' is not a valid ISIN", 1},
      {"35B", "", {"ISIN DE000716460"}, "Error (Tag 35B): 'ISIN DE000716460' is not a valid ISIN", 1},
      {"35B", "", {"ISIN 1E0007164600"}, "Error (Tag 35B): 'ISIN 1E0007164600' is not a valid ISIN", 1},
      {"71A", "", {"XYZ"}, "", 0},  // no list for the tag
  };
  for (const Case& c : cases) {
    std::string text;
    std::size_t line = 0;
    const bool passed = CheckCodeWords(lists, c.tag, c.qualifier, c.lines, &text, &line);
    const std::string what = std::string(c.tag) + " " + std::string(c.lines[0]);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(passed) << what << ": " << text;
      continue;
    }
    ASSERT_FALSE(passed) << what;
    EXPECT_EQ(text.rfind(c.error, 0), 0u) << what << ": " << text;
    EXPECT_EQ(line, c.line) << what;
  }
}

TEST(CodeListTable, AListOfTheTypeWinsOverTheListOfEveryType) {
  const CodeListRow every{"", "23E", "", CodePlace::kFirst, {"CHQB"}};
  const CodeListRow own{"MT101", "23E", "", CodePlace::kFirst, {"CMSW"}};
  for (const bool ownFirst : {false, true}) {
    CodeListTable lists;
    lists.Add(ownFirst ? own : every, ownFirst);
    lists.Add(ownFirst ? every : own, !ownFirst);
    ASSERT_EQ(lists.ListsOf("23E")->size(), 1u);
    EXPECT_TRUE(lists.ListsOf("23E")->front().Contains("CMSW"));
    EXPECT_FALSE(lists.ListsOf("23E")->front().Contains("CHQB"));
  }
}

}  // namespace
