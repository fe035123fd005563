#include "rules/GeneralTools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/SException.h"
#include "rules/DisplayFormats.h"
#include "rules/ObjectId.h"

namespace gt = generaltools;

namespace {

bool AllDigits(const std::string& text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The generator's text, straight from its definition.
std::string ReferenceIdText(long seconds, long clockMs, int pid, long counter) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%ld%ld%d%ld", seconds, clockMs, pid, counter);
  std::string text = buffer;
  return text.size() > 32 ? text.substr(text.size() - 32) : text;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const auto& piece : pieces) out += "[" + piece + "]";
  return out;
}

std::string FortyNineOnesGrouped() {
  std::string text = "1";
  for (int group = 0; group < 16; ++group) text += "'111";
  return text;
}

// Restores the process-wide display formats after a test changes them.
class DisplayFormatsGuard {
 public:
  DisplayFormatsGuard() : saved_(GetDisplayFormats()) {}
  ~DisplayFormatsGuard() { SetDisplayFormats(saved_); }

 private:
  DisplayFormats saved_;
};

}  // namespace

TEST(GeneralToolsTest, ImportStatusNames) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "Ready to Load"}, {1, "Parsing..."},  {2, "Loaded"},      {3, "Saving to DB..."}, {4, "Save Error"},
      {5, "Saved in DB"},   {6, "Deactivated"}, {7, "Undefined"},   {-1, "Undefined"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(gt::ImportStatusName(code), name) << code;
}

TEST(GeneralToolsTest, DataTypeNamesAndCodes) {
  const std::vector<std::string> names = {"String", "Numeric", "Integer", "Date", "DateTime", "Time", "Currency"};
  for (int code = 0; code < 7; ++code) {
    EXPECT_EQ(gt::DataTypeName(code), names[code]);
    EXPECT_EQ(gt::DataTypeCode(names[code]), code);
  }
  EXPECT_EQ(gt::DataTypeName(9), "Undef");
  EXPECT_EQ(gt::DataTypeName(7), "Undef");
  EXPECT_EQ(gt::DataTypeName(-1), "Undef");
  for (const char* name : {"string", "Undef", "", "String ", "DATE", "Dat"}) {
    EXPECT_EQ(gt::DataTypeCode(name), 7) << name;
  }
}

TEST(GeneralToolsTest, NewIdsAreUniqueDigitStringsOfAtMost32) {
  std::unordered_set<std::string> seen;
  for (int i = 0; i < 20000; ++i) {
    const std::string id = gt::NewId();
    ASSERT_FALSE(id.empty());
    ASSERT_LE(id.size(), 32u) << id;
    ASSERT_TRUE(AllDigits(id)) << id;
    ASSERT_TRUE(seen.insert(id).second) << "repeated " << id;
  }
}

TEST(GeneralToolsTest, NewIdFollowsTheGeneratorFormatAndSharesTheCounter) {
  const std::string pid = std::to_string(getpid());
  const long before = std::time(nullptr);
  const std::string a = gt::NewId();
  const long k = ObjectId::CurrentCounter();
  const std::string b = ObjectId::New().Text();
  const std::string c = gt::NewId();
  const long after = std::time(nullptr);

  const std::vector<std::pair<std::string, long>> ids = {{a, k}, {b, k + 1}, {c, k + 2}};
  for (const auto& [id, counter] : ids) {
    // time, clock ms, pid, counter: the ids here are short enough to be whole.
    const std::string tail = pid + std::to_string(counter);
    ASSERT_GE(id.size(), tail.size());
    EXPECT_EQ(id.substr(id.size() - tail.size()), tail) << id;
    const std::string t0 = std::to_string(before);
    const std::string t1 = std::to_string(after);
    const bool timeFirst = id.compare(0, t0.size(), t0) == 0 || id.compare(0, t1.size(), t1) == 0;
    EXPECT_TRUE(timeFirst) << id;
    const std::string clockMs = id.substr(t0.size(), id.size() - t0.size() - tail.size());
    ASSERT_FALSE(clockMs.empty());
    EXPECT_TRUE(AllDigits(clockMs)) << id;
    EXPECT_EQ(id, ReferenceIdText(std::stol(id.substr(0, t0.size())), std::stol(clockMs), getpid(), counter));
  }
}

TEST(GeneralToolsTest, IdFromPartsMatchesTheGeneratorText) {
  struct Case {
    long seconds, clockMs;
    int pid;
    long counter;
  };
  const std::vector<Case> cases = {
      {1700000000, 12, 4242, 1},
      {0, 0, 0, 0},
      {1700000000, 1234567, 4194304, 99999999},              // exactly 32 digits
      {1700000000, 12345678, 4194304, 999999999},            // 34 digits: last 32 kept
      {1700000000, 9223372036854775807L, 1, 1},              // huge clock
      {9223372036854775807L, 0, 2147483647, 9223372036854775807L},
      {-1, 5, 77, 3},                                        // failed time()
      {1700000000, 5, 77, -2},
      {1, 12, 222, 3},
  };
  for (const Case& c : cases) {
    const std::string expected = ReferenceIdText(c.seconds, c.clockMs, c.pid, c.counter);
    const ObjectId id = ObjectId::FromParts(c.seconds, c.clockMs, c.pid, c.counter);
    EXPECT_EQ(id.Text(), expected);
    EXPECT_EQ(id.size(), expected.size());
    EXPECT_TRUE(id == expected);
    EXPECT_EQ(id, ObjectId(expected));
    EXPECT_EQ(id.Hash(), ObjectId(expected).Hash()) << expected;
  }
}

TEST(GeneralToolsTest, IdsCompareByTheirText) {
  // Different parts can give the same text: 1|12|222|3 and 1|1|222|23.
  const ObjectId a = ObjectId::FromParts(1, 12, 222, 3);
  const ObjectId b = ObjectId::FromParts(1, 1, 222, 23);
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<ObjectId>()(a), std::hash<ObjectId>()(b));
  EXPECT_FALSE(ObjectId::FromParts(1, 12, 222, 4) == a);
  EXPECT_FALSE(ObjectId("0123") == ObjectId("123"));
  EXPECT_FALSE(ObjectId("123") == ObjectId("123x"));
  EXPECT_FALSE(ObjectId() == ObjectId("0"));

  std::unordered_set<ObjectId> set = {ObjectId("42"), ObjectId("abc"), ObjectId()};
  EXPECT_EQ(set.count(ObjectId::FromText("42")), 1u);
  EXPECT_EQ(set.count(ObjectId("abc")), 1u);
  EXPECT_EQ(set.count(ObjectId("")), 1u);
  EXPECT_EQ(set.count(ObjectId("042")), 0u);
}

TEST(GeneralToolsTest, ObjectIdHoldsAnyTextUnchanged) {
  const std::vector<std::string> texts = {"",
                                          "0",
                                          "007",
                                          "00000000000000000000000000000000",
                                          "99999999999999999999999999999999",
                                          "12345678901234567890123456789012",
                                          "123456789012345678901234567890123",  // 33 digits
                                          "1234567890123456",
                                          "12345678901234567",
                                          "abc",
                                          "12a",
                                          "-5",
                                          " 1",
                                          std::string("7\0" "8", 3),
                                          "\xA7\xA6 latin-1"};
  for (const std::string& text : texts) {
    const ObjectId id(text);
    EXPECT_EQ(id.Text(), text);
    EXPECT_EQ(id.size(), text.size());
    EXPECT_EQ(id.empty(), text.empty());
    EXPECT_TRUE(id == std::string_view(text));
    ObjectId copy = id;
    EXPECT_EQ(copy, id);
    ObjectId moved = std::move(copy);
    EXPECT_EQ(moved.Text(), text);
    ObjectId assigned("something else");
    assigned = moved;
    EXPECT_EQ(assigned.Text(), text);
    std::string appended = "<";
    id.AppendTo(appended);
    EXPECT_EQ(appended, "<" + text);
  }
}

TEST(GeneralToolsTest, GroupDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12", "12"},
      {"123", "123"},
      {"1234", "1'234"},
      {"1234.", "1'234"},
      {"123456", "123'456"},
      {"1234567.25", "1'234'567.25"},
      {"-123456", "-123'456"},
      {"-123", "-123"},
      {"-1234.5", "-1'234.5"},
      {"1.2.3456", "1.2.3456"},  // only the text before the last "." is grouped
      {"100.0", "100.0"},
      {".5", ".5"},
      {"", ""},
      {std::string(49, '1'), FortyNineOnesGrouped()},
      {std::string(50, '1'), std::string(50, '1')},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(gt::GroupDigits(text, "'"), expected) << text;
  EXPECT_EQ(gt::GroupDigits("1234567", " "), "1 234 567");
  EXPECT_EQ(gt::GroupDigits("1234", ""), "1234");
}

TEST(GeneralToolsTest, GroupDigitsUsesTheApplicationGroupingCharacter) {
  DisplayFormatsGuard guard;
  EXPECT_EQ(gt::GroupDigits("1234"), "1'234");  // the default ThousandSeparator 2
  SetDisplayFormats(DisplayFormatsFromSettings(0, 0, 0));
  EXPECT_EQ(gt::GroupDigits("1234"), "1234");
  SetDisplayFormats("dd.MM.yyyy", ".", ",");
  EXPECT_EQ(gt::GroupDigits("1234"), "1,234");
}

TEST(GeneralToolsTest, DisplayFormatsFromSettings) {
  struct Case {
    int dateFormat, dateSeparator, thousandSeparator;
    const char* pattern;
    const char* separator;
    const char* grouping;
  };
  const std::vector<Case> cases = {
      {0, 0, 2, "dd.MM.yyyy", ".", "'"}, {1, 1, 0, "MM.dd.yyyy", "/", ""}, {2, 2, 1, "dd.MM.yyyy", "-", " "},
      {-1, 5, 3, "dd.MM.yyyy", ".", ","}, {1, 0, 4, "MM.dd.yyyy", ".", "."}, {0, 0, 7, "dd.MM.yyyy", ".", ""},
  };
  for (const Case& c : cases) {
    const DisplayFormats f = DisplayFormatsFromSettings(c.dateFormat, c.dateSeparator, c.thousandSeparator);
    EXPECT_EQ(f.datePattern, c.pattern) << c.dateFormat;
    EXPECT_EQ(f.dateSeparator, c.separator) << c.dateSeparator;
    EXPECT_EQ(f.groupingChar, c.grouping) << c.thousandSeparator;
  }
}

TEST(GeneralToolsTest, DisplayDate) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* separator;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"20211231", "MM.dd.yyyy", "/", "12/31/2021"}, {"20211231", "dd.MM.yyyy", ".", "31.12.2021"},
      {"211231", "dd.MM.yyyy", "-", "31-12-21"},     {"211231", "MM.dd.yyyy", "/", "12/31/21"},
      {"2021-12-31", "dd.MM.yyyy", ".", "2021-12-31"}, {"2021123", "dd.MM.yyyy", ".", "2021123"},
      {"", "dd.MM.yyyy", ".", ""},                   {"ABCDEFGH", "dd.MM.yyyy", ".", "GH.EF.ABCD"},
  };
  for (const Case& c : cases) EXPECT_EQ(gt::DisplayDate(c.text, c.pattern, c.separator), c.expected) << c.text;

  DisplayFormatsGuard guard;
  SetDisplayFormats(DisplayFormatsFromSettings(1, 1, 2));
  EXPECT_EQ(gt::DisplayDate("20211231"), "12/31/2021");
}

TEST(GeneralToolsTest, DisplayTime) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"153045", "15:30:45"}, {"1530", "15:30"}, {"153", "153"}, {"15304", "15304"}, {"", ""}, {"1530450", "1530450"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(gt::DisplayTime(text), expected) << text;
}

TEST(GeneralToolsTest, XmlEntitiesEncode) {
  EXPECT_EQ(gt::XmlEntitiesEncode("a\"b'c&d<e>f"), "a&quot;b&apos;c&amp;d&lt;e&gt;f");
  EXPECT_EQ(gt::XmlEntitiesEncode("&amp;"), "&amp;amp;");
  const std::string untouched = "\xA7\xA6\r\n\t%;";
  EXPECT_EQ(gt::XmlEntitiesEncode(untouched), untouched);
  EXPECT_EQ(gt::XmlEntitiesEncode(""), "");
}

TEST(GeneralToolsTest, XmlEntitiesEncodeLimitIs10000Characters) {
  const std::string largest(10000, '&');
  std::string encoded;
  ASSERT_NO_THROW(encoded = gt::XmlEntitiesEncode(largest));
  EXPECT_EQ(encoded.size(), 50000u);

  std::string out = "kept";
  try {
    gt::AppendXmlEntitiesEncoded(std::string(10001, 'a'), out);
    FAIL() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "string buffer too small (function XmlEntitiesEncode).");
  }
  EXPECT_EQ(out, "kept");
  EXPECT_THROW(gt::XmlEntitiesEncode(std::string(10001, 'a')), SException);
}

TEST(GeneralToolsTest, Split) {
  struct Case {
    const char* text;
    const char* separator;
    bool keepEmpty;
    int count;
    const char* pieces;
  };
  const std::vector<Case> cases = {
      {"a;b;;c", ";", false, 3, "[a][b][c]"},
      {"a;b;;c", ";", true, 3, "[a][b][][c]"},
      {"abc", ";", true, 1, "[abc]"},
      {"", ";", true, 0, ""},
      {"abc", "", true, 0, ""},
      {";a", ";", true, 1, "[][a]"},
      {";a", ";", false, 1, "[a]"},
      {"a;", ";", true, 1, "[a]"},  // an empty last piece is never appended
      {";", ";", true, 1, "[]"},
      {"x and y and z", " and ", true, 2, "[x][y][z]"},
      {"aaa", "aa", true, 1, "[][a]"},  // non-overlapping, left to right
      {"aaaa", "aa", true, 2, "[][]"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pieces = {};
    EXPECT_EQ(gt::Split(c.text, c.separator, c.keepEmpty, pieces), c.count) << c.text;
    EXPECT_EQ(Joined(pieces), c.pieces) << c.text << " / " << c.separator;
  }
  std::vector<std::string> pieces = {"existing"};
  gt::Split("1,2", ",", false, pieces);
  EXPECT_EQ(Joined(pieces), "[existing][1][2]");
}
