/*
 * Tests the helpers that read and write the text inside rule files. LineReader hands out lines cut
 * at LF. It either splits long ones into pieces of a maximum size or returns them whole with a
 * flag. SplitFields cuts a line at rulefile::kSeparator into a span the caller sizes. ToInt and
 * the Trim functions are also covered. The writer functions are held to two rules: enciphered
 * plaintext is padded to whole 8-byte blocks, and rows that could not be read back are refused.
 * The Lines and Fields helpers print results as short strings so each table case can state its
 * expected outcome.
 */
#include "rules/RuleFileFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "base/SException.h"
#include "rules/RuleCipher.h"
#include "rules/RuleFileWriter.h"

namespace {

using rulefile::LineReader;

// One byte holding the separator, so cases can be built by concatenation whatever the separator
// byte is.
const std::string S(1, rulefile::kSeparator);

// The lines a reader hands out, each as "[text]", "+" marking a too-long one.
std::string Lines(std::string_view text, std::size_t max, LineReader::LongLines mode) {
  LineReader reader(text, max, mode);
  std::string out;
  std::string_view line;
  bool tooLong = false;
  while (reader.Next(&line, &tooLong)) out += "[" + std::string(line) + "]" + (tooLong ? "+" : "");
  return out;
}

TEST(LineReaderTest, SplitsAtLineFeeds) {
  struct Case {
    std::string text;
    std::string split;  // pieces of at most 3 bytes
    std::string whole;  // whole lines, flagged when longer than 3
  };
  // A trailing LF adds no empty line, but two LFs in a row do. In split mode a long line is cut
  // into 3-byte pieces with the rest as a last piece, so "abcdefg" gives abc, def, g. In whole
  // mode it comes back entire and flagged.
  const std::vector<Case> cases = {
      {"", "", ""},
      {"ab\ncd\n", "[ab][cd]", "[ab][cd]"},
      {"ab\ncd", "[ab][cd]", "[ab][cd]"},  // the text after the last LF is a line
      {"ab\n\ncd\n", "[ab][][cd]", "[ab][][cd]"},
      {"\n", "[]", "[]"},
      {"ab\r\n", "[ab\r]", "[ab\r]"},  // a CR stays in the line
      {"abc\nd", "[abc][d]", "[abc][d]"},  // exactly the maximum
      {"abcd\ne", "[abc][d][e]", "[abcd]+[e]"},
      {"abcdefg\n", "[abc][def][g]", "[abcdefg]+"},
      {"abcdef\nx", "[abc][def][x]", "[abcdef]+[x]"},  // the last piece ends at the LF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lines(c.text, 3, LineReader::LongLines::kSplit), c.split) << c.text;
    EXPECT_EQ(Lines(c.text, 3, LineReader::LongLines::kWhole), c.whole) << c.text;
  }
}

TEST(LineReaderTest, CountsLinesAndPieces) {
  LineReader reader("abcdef\ng\n", 3, LineReader::LongLines::kSplit);
  std::string_view line;
  std::vector<std::size_t> numbers;
  while (reader.Next(&line)) numbers.push_back(reader.LineNumber());
  // LineNumber counts pieces, not source lines: "abcdef" becomes pieces 1 and 2, so "g" is 3.
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3}));
}

std::string Fields(std::string_view line, std::size_t max) {
  std::array<std::string_view, 8> fields;
  // The span's size caps how many fields are stored; the return value is the number actually
  // filled.
  const std::size_t count = rulefile::SplitFields(line, std::span(fields.data(), max));
  std::string out = std::to_string(count) + ":";
  for (std::size_t i = 0; i < count; ++i) out += "[" + std::string(fields[i]) + "]";
  return out;
}

TEST(SplitFieldsTest, SplitsPositionallyAtTheSeparator) {
  struct Case {
    std::string line;
    std::size_t max;
    std::string expected;
  };
  // A line with at least one separator gives one field more than it has separators, empty fields
  // included. A line without any gives zero fields, not one. CR and other high bytes stay in the
  // field text.
  const std::vector<Case> cases = {
      {"a" + S + S + "b", 8, "3:[a][][b]"},
      {"abc", 8, "0:"},  // no separator: no fields
      {"", 8, "0:"},
      {S, 8, "2:[][]"},
      {"a" + S + "b" + S, 8, "3:[a][b][]"},
      {"a" + S + "b" + S + "c" + S + "d", 2, "2:[a][b]"},  // fields beyond the maximum are ignored
      {"a" + S + "b\r", 8, "2:[a][b\r]"},
      {"x\xA6y" + S + "\xFF", 8, "2:[x\xA6y][\xFF]"},  // other high bytes are text
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.line, c.max), c.expected) << c.line;
}

TEST(ToIntTest, ReadsLeadingDigitsAndGivesZeroOtherwise) {
  struct Case {
    std::string text;
    int value;
  };
  // Leading tab, CR, LF and blanks are skipped, then one optional sign, then digits up to the
  // first non-digit. With no digit right after the sign the result is 0. Values past the int range
  // clamp, so twenty nines give INT_MAX.
  const std::vector<Case> cases = {
      {"42", 42},       {"  7", 7},    {"\t\r\n9", 9},     {"-3", -3},   {"+4", 4},         {"12ab", 12},
      {"ab12", 0},      {"", 0},       {"-", 0},           {"- 1", 0},   {"1 2", 1},        {"007", 7},
      {"2147483647", INT_MAX},         {"99999999999999999999", INT_MAX}, {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},       {"3\r", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(rulefile::ToInt(c.text), c.value) << c.text;
}

TEST(TrimTest, RemovesOnlyWhatEachRuleNames) {
  // The trailing blank before the CR survives, because only CR and LF are stripped.
  EXPECT_EQ(rulefile::TrimRightCrLf(" a \r\n\r"), " a ");
  // Only leading blanks go; the trailing blank and CR stay.
  EXPECT_EQ(rulefile::TrimLeftBlanks("  a \r"), "a \r");
  EXPECT_EQ(rulefile::TrimRightBlanksCrLf(" a \r \n"), " a");
  EXPECT_EQ(rulefile::TrimBlanksCrLf("\r\n 2.1 \r\n"), "2.1");
  EXPECT_EQ(rulefile::TrimBlanksCrLf(" \r\n"), "");
}

TEST(RuleFilePathTest, JoinsFolderReleaseAndName) {
  // The folder is joined with "/" even after a backslash path, and the release text is glued
  // straight onto the file name.
  EXPECT_EQ(rulefile::RulePath("D:\\R", "SR20", "Currency.dat"), "D:\\R/SR20Currency.dat");
  // The character after "MT" goes into the name, so "MT540" gives StateTable5.dat. With nothing
  // after "MT" no digit is added.
  EXPECT_EQ(rulefile::StateTableFileName("MT540"), "StateTable5.dat");
  EXPECT_EQ(rulefile::StateTableFileName("MT"), "StateTable.dat");
}

TEST(RuleFileWriterTest, EncipheredPlaintextEndsWithAnEmptyLineAndWholeBlocks) {
  // Example: at length 0 the header "V"+S+"D\n" is 4 bytes, the row S+"y\n" is 3 and the empty
  // line is 1, so 8 bytes need no padding. At length 1 there are 9 bytes, padded with LFs to 16.
  for (std::size_t length = 0; length < 20; ++length) {
    const std::string text = rulefile::EncipheredPlaintext({"V", "D"}, {{std::string(length, 'x'), "y"}});
    EXPECT_EQ(text.size() % 8, 0u);
    const std::string expected = "V" + S + "D\n" + std::string(length, 'x') + S + "y\n\n";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.find_first_not_of('\n', expected.size()), std::string::npos);
  }
  // PlainFile adds no padding or closing empty line, and an empty field keeps both its separators.
  EXPECT_EQ(rulefile::PlainFile({{"a", "b"}, {"c", "", "d"}}), "a" + S + "b\nc" + S + S + "d\n");
}

TEST(RuleFileWriterTest, RefusesRowsTheLoaderCouldNotReadBack) {
  struct Case {
    std::vector<rulefile::FieldList> rows;
    std::string message;
  };
  // Rows are numbered from 1. The long case is 9998 x, the separator and "c", which makes 10000
  // bytes without the LF, one past the limit.
  const std::vector<Case> cases = {
      {{{"a", "b"}, {"only"}}, "Rule file row 2 has fewer than two fields."},
      {{{"a\nb", "c"}}, "Rule file row 1 holds a line feed."},
      {{{"a" + S, "c"}}, "Rule file row 1 holds the separator."},
      {{{std::string(9998, 'x'), "c"}}, "Rule file row 1 is longer than 9999 bytes."},
  };
  for (const Case& c : cases) {
    try {
      rulefile::EncipheredPlaintext({"V", "D"}, c.rows);
      // ADD_FAILURE records the failure and carries on, so every case is checked even after one
      // fails to throw.
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const SException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // 9997 bytes, the separator and "c" make exactly the 9999-byte limit, which is accepted.
  EXPECT_NO_THROW(rulefile::PlainFile({{std::string(9997, 'x'), "c"}}));  // 9,999 bytes
}

}  // namespace
