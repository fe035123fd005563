#include "base/Regex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

struct SearchCase {
  std::string pattern;
  std::string text;
  bool matched;
  std::string group1;
  bool group1_matched;
};

// "no match", or "match" plus the first group as "[text]" or "unset".
std::string Describe(bool matched, const RegexGroup& group) {
  if (!matched) return "no match";
  return "match " + (group.matched ? "[" + std::string(group.text) + "]" : "unset"s);
}

const std::vector<SearchCase>& Cases() {
  static const std::vector<SearchCase> cases = {
      // A search finds the pattern anywhere unless it anchors itself.
      {"B", "ABC", true, "", false},
      {"^B", "ABC", false, "", false},
      {"B$", "ABC", false, "", false},
      {"^ABC$", "ABC", true, "", false},
      {"^:([0-9]{2}[A-Z]{0,1}):", ":20C::SEME//REF", true, "20C", true},
      {"^:([0-9]{2}[A-Z]{0,1}):", "x:20C:", false, "", false},
      // "$" also matches before one final newline, as in Perl; "\z" does not.
      {"^ABC$", "ABC\n", true, "", false},
      {"^ABC$", "ABC\n\n", false, "", false},
      {"^ABC$", "ABC\r\n", false, "", false},
      {"^ABC\\z", "ABC\n", false, "", false},
      // "^" and "$" do not match at inner line ends; "." stops at "\n" only.
      {"^DEF", "ABC\nDEF", false, "", false},
      {"ABC$", "ABC\nDEF", false, "", false},
      {"^A.C$", "A\rC", true, "", false},
      {"^A.C$", "A\nC", false, "", false},
      // Alternation and grouping.
      {"^(CRED|DEBT)$", "DEBT", true, "DEBT", true},
      {"^(CRED|DEBT)$", "CREDIT", false, "", false},
      {"^(?:NEWM|CANC)/(.*)$", "CANC/REF1", true, "REF1", true},
      // Bracket ranges and negation.
      {"^[A-Z0-9]{4}$", "AB1Z", true, "", false},
      {"^[A-Z0-9]{4}$", "ab1Z", false, "", false},
      {"[{]108:([^}]{0,})[}]", "{103:TGT}{108:MYREF}", true, "MYREF", true},
      {"^[^/]+$", "AB/C", false, "", false},
      // Counted quantifiers at and beyond their bounds.
      {"^[0-9]{6}$", "210930", true, "", false},
      {"^[0-9]{6}$", "21093", false, "", false},
      {"^[0-9]{6}$", "2109301", false, "", false},
      {"^([0-9,]{1,15})$", "1234567890,1234", true, "1234567890,1234", true},
      {"^([0-9,]{1,15})$", "1234567890,12345", false, "", false},
      {"^([0-9,]{1,15})$", "", false, "", false},
      {"^X{2,}$", "XX", true, "", false},
      {"^X{2,}$", "X", false, "", false},
      {"^X{2,}$", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", true, "", false},
      // Star, plus, question mark.
      {"^A*B+C?$", "BBB", true, "", false},
      {"^A*B+C?$", "AAC", false, "", false},
      // The greedy lead takes the last occurrence.
      {".*[{]103:([^}]{0,})[}].*", "{103:ONE}{103:TWO}", true, "TWO", true},
      // A group that takes no part in the match is unset, one that matches
      // nothing is set and empty.
      {"^([A-Z]{4})?//([0-9]{8})$", "//20210930", true, "", false},
      {"^([A-Z]*)//([0-9]{8})$", "//20210930", true, "", true},
      {"^(A)|(B)$", "B", true, "", false},
      {"^:([A-Z0-9]{4})", ":PREP//20210930", true, "PREP", true},
      // Single bytes above 0x7F are plain characters; no UTF-8 decoding.
      {"^([\xC0-\xFF]+)$", "\xE4\xF6\xFC", true, "\xE4\xF6\xFC", true},
      {"^(.)$", "\xA7", true, "\xA7", true},
      {"^.{2}$", "\xC3\xA4", true, "", false},
      {"([^\xA7]*)\xA7", "MT540\xA7" "98A", true, "MT540", true},
      // NUL bytes in the text and in the pattern.
      {"^A(.)B$", "A\0B"s, true, "\0"s, true},
      {"B([0-9]+)$", "A\0B42"s, true, "42", true},
      {"^A\\x00B$", "A\0B"s, true, "", false},
      {"A\0B"s, "xA\0B"s, true, "", false},
      // Empty pattern and empty text.
      {"", "", true, "", false},
      {"", "ABC", true, "", false},
      {"^$", "", true, "", false},
      {"^.{0,35}$", "", true, "", false},
  };
  return cases;
}

class SearchTable : public ::testing::TestWithParam<CompiledPattern::Engine> {};

TEST_P(SearchTable, MatchesAndFirstGroupFollowPerl) {
  for (const SearchCase& c : Cases()) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" text \"" + c.text + "\"");
    const auto pattern = CompiledPattern::Create(c.pattern, GetParam());
    RegexGroup group{"stale", true};
    const bool matched = regex::Search(*pattern, c.text, &group);
    EXPECT_EQ(Describe(matched, group),
              Describe(c.matched, RegexGroup{c.group1, c.group1_matched}));
    EXPECT_EQ(regex::Search(*pattern, c.text), c.matched);
    EXPECT_EQ(regex::Extract(*pattern, c.text), c.group1);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchTable,
                         ::testing::Values(CompiledPattern::Engine::kJitWhenAvailable,
                                           CompiledPattern::Engine::kInterpreter),
                         [](const auto& param_info) {
                           return param_info.param == CompiledPattern::Engine::kInterpreter
                                      ? "Interpreter"
                                      : "Jit";
                         });

TEST(Regex, CachedSearchByPatternTextGivesTheSameResults) {
  for (const SearchCase& c : Cases()) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" text \"" + c.text + "\"");
    RegexGroup group;
    const bool matched = regex::Search(c.pattern, c.text, &group);
    EXPECT_EQ(Describe(matched, group),
              Describe(c.matched, RegexGroup{c.group1, c.group1_matched}));
    EXPECT_EQ(regex::Search(c.pattern, c.text), c.matched);
    EXPECT_EQ(regex::Extract(c.pattern, c.text), c.group1);
  }
}

TEST(Regex, GroupsAreViewsIntoTheTextAndWholeMatchHasItsOffsets) {
  const std::string text = "xx?IF<[0-9]><^A$><^B$>";
  const auto& pattern = regex::Compile("[?]IF[<](.*)[>][<](.*)[>][<](.*)[>]$");
  std::array<RegexGroup, 4> groups;
  RegexSpan whole;
  ASSERT_TRUE(regex::Search(pattern, text, groups, &whole));
  EXPECT_EQ(whole.start, 2u);
  EXPECT_EQ(whole.end, text.size());
  EXPECT_EQ(groups[0].text, "[0-9]");
  EXPECT_EQ(groups[1].text, "^A$");
  EXPECT_EQ(groups[2].text, "^B$");
  EXPECT_EQ(groups[0].text.data(), text.data() + 6);
  // The pattern has three groups; a fourth slot is reported as unset.
  EXPECT_FALSE(groups[3].matched);
  EXPECT_TRUE(groups[3].text.empty());

  // A failed search clears the slots it was given.
  EXPECT_FALSE(regex::Search(pattern, "no condition", groups, &whole));
  for (const RegexGroup& g : groups) EXPECT_FALSE(g.matched);
}

TEST(Regex, WholeMatchOffsetsOfAnEmptyMatch) {
  RegexSpan whole{99, 99};
  std::array<RegexGroup, 0> none;
  ASSERT_TRUE(regex::Search(regex::Compile("$"), "ABC\n", none, &whole));
  EXPECT_EQ(whole.start, 3u);
  EXPECT_EQ(whole.end, 3u);
}

TEST(Regex, DefaultConstructedTextIsEmpty) {
  EXPECT_TRUE(regex::Search("^$", std::string_view()));
  EXPECT_FALSE(regex::Search("A", std::string_view()));
}

TEST(Regex, CompilingTwiceGivesTheSameObject) {
  const std::string pattern = "^:?([0-9]{6})([A-Z]{3})([0-9,]{1,15})$";
  const CompiledPattern& first = regex::Compile(pattern);
  const CompiledPattern& second = regex::Compile(std::string(pattern));
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.pattern(), pattern);
  EXPECT_EQ(first.capture_count(), 3);
  // Patterns differing only after an embedded NUL are different patterns.
  EXPECT_NE(&regex::Compile("A\0B"s), &regex::Compile("A\0C"s));
}

struct InvalidCase {
  std::string pattern;
  std::string error;
};

TEST(Regex, InvalidPatternsGiveTheEngineTextWithTheOffset) {
  const std::vector<InvalidCase> cases = {
      {"(AB", "missing closing parenthesis at offset 3"},
      {"[A-Z", "missing terminating ] for character class at offset 4"},
      {"^X{3,2}$", "numbers out of order in {} quantifier at offset 6"},
      {"*A", "quantifier does not follow a repeatable item at offset 0"},
      {"A\\", "\\ at end of pattern at offset 2"},
      // Texts are Latin-1: a pattern asking for UTF-8 is refused.
      {"(*UTF)\xE4", "using UTF is disabled by the application at offset 6"},
      {"(*UCP)\\w", "using UCP is disabled by the application at offset 6"},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        regex::Compile(c.pattern);
        ADD_FAILURE() << "compiled";
      } catch (const RegexError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
      }
    }
    try {
      CompiledPattern::Create(c.pattern);
      ADD_FAILURE() << "compiled";
    } catch (const RegexError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_THROW(regex::Search(c.pattern, "ABC"), RegexError);
    EXPECT_THROW(regex::Extract(c.pattern, "ABC"), RegexError);
  }
}

TEST(Regex, SearchThatExceedsTheMatchLimitThrows) {
  // Nested repeats backtrack exponentially before failing at the "c"; the
  // engine gives up with an error instead of running for hours.
  const std::string text = std::string(40, 'a') + "cb";
  for (auto engine : {CompiledPattern::Engine::kJitWhenAvailable,
                      CompiledPattern::Engine::kInterpreter}) {
    const auto pattern = CompiledPattern::Create("(a+)+b", engine);
    try {
      regex::Search(*pattern, text);
      ADD_FAILURE() << "no error";
    } catch (const RegexError& e) {
      EXPECT_EQ(std::string(e.what()), "match limit exceeded");
    }
  }
}

TEST(Regex, DeepBacktrackingOnALongTextStillFindsTheMatch) {
  // Every repetition of the group leaves a backtracking point, more than the
  // JIT stack holds; the search is then finished by the interpreter.
  const std::string text = std::string(300000, 'a') + "b";
  const auto jit = CompiledPattern::Create("^(a|ab)*b$");
  const auto interpreter =
      CompiledPattern::Create("^(a|ab)*b$", CompiledPattern::Engine::kInterpreter);
  RegexGroup group;
  EXPECT_TRUE(regex::Search(*jit, text, &group));
  EXPECT_EQ(group.text, "a");
  EXPECT_TRUE(regex::Search(*interpreter, text, &group));
  EXPECT_EQ(group.text, "a");
}

TEST(Regex, EvaluationErrorText) {
  EXPECT_EQ(regex::EvaluationErrorText("^(ABC", "missing closing parenthesis at offset 4"),
            "Exception in evaluation of regular expression ^(ABC.\n"
            "missing closing parenthesis at offset 4");
}

TEST(Regex, ThreadsShareTheCache) {
  const std::vector<std::string> patterns = {"^([0-9]{6})", "([A-Z]{3})", "^(a)(b)(c)(d)(e)(f)$",
                                             "(", "^.{0,35}$"};
  std::vector<const CompiledPattern*> seen[2];
  std::vector<std::string> extracted[2];
  auto work = [&](int t) {
    for (int round = 0; round < 200; ++round) {
      for (const std::string& p : patterns) {
        try {
          const CompiledPattern& compiled = regex::Compile(p);
          if (round == 0) seen[t].push_back(&compiled);
          if (round == 0) extracted[t].push_back(regex::Extract(compiled, "210930EURabcdef"));
        } catch (const RegexError&) {
          if (round == 0) seen[t].push_back(nullptr);
        }
      }
    }
  };
  std::thread other(work, 1);
  work(0);
  other.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0][3], nullptr);
  EXPECT_EQ(extracted[0], (std::vector<std::string>{"210930", "EUR", "", ""}));
  EXPECT_EQ(extracted[1], extracted[0]);
}

}  // namespace
