/*
 * Tests the low-level text checks. CheckLineEnds reports the first lone <Cr> or lone <Lf> with its
 * offset, its column within the line and the count of lines before it. IsSwiftCharacter and
 * FindInvalidCharacter test the allowed character set. HasHeaderLineBreak looks for a line feed in
 * any of the three header blocks.
 */
#include <gtest/gtest.h>

#include <string>

#include "blocks/LineChecks.h"

namespace {

// "ok" or "position,column,lines text".
std::string Verdict(const LineEndCheckResult& r) {
  // A zero error means no fault; the other fields are read only when it is set.
  if (r.error == 0) return "ok";
  return std::to_string(r.position) + "," + std::to_string(r.column) + "," + std::to_string(r.lines) + " " +
         r.text;
}

TEST(LineChecks, LineEnds) {
  const std::string cr = "Line ends with <Cr>. Line must end with <Cr><Lf>.";
  const std::string lf = "Line ends with <Lf>. Line must end with <Cr><Lf>.";
  // Trace of the third case: the lone \r is at offset 10, its line starts at offset 5 after the
  // first \r\n, so the column is 10 - 5 = 5 and one line lies before it.
  const struct {
    std::string text;
    std::string expected;
  } cases[] = {
      {"{4:\r\n:20:X\r\n-}", "ok"},
      {"", "ok"},
      {"{4:\r\n:20:X\r:21:Y\r\n-}", "10,5,1 " + cr},
      {"{4:\r\n:20:X\r\n:21:Y\r", "17,5,2 " + cr},
      {"{4:\r\r\n-}", "3,3,0 " + cr},
      {"{4:\n:20:X\r\n-}", "3,3,0 " + lf},
      {"{4:\r\n:20:X\n-}", "10,5,1 " + lf},
      {"\n{4:", "0,0,0 " + lf},
      {"{4:\r\n\n", "5,0,1 " + lf},
  };
  for (const auto& c : cases) EXPECT_EQ(Verdict(CheckLineEnds(c.text)), c.expected) << c.text;
}

TEST(LineChecks, SwiftCharacterSet) {
  const std::string allowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789\n\r '()+,-./:?{}";
  // Every one of the 256 byte values is compared with membership in the allowed list.
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(IsSwiftCharacter(static_cast<unsigned char>(c)),
              allowed.find(static_cast<char>(c)) != std::string::npos)
        << c;
  }
  // The line feed count is filled even when no fault is found. It counts the \n seen before the
  // fault, or in the whole text: two here, one before the '&' at offset 10.
  int feeds = -1;
  EXPECT_EQ(FindInvalidCharacter("{4:\r\n:20:abc\r\n-}", &feeds), -1);
  EXPECT_EQ(feeds, 2);
  EXPECT_EQ(FindInvalidCharacter("{4:\r\n:20:A&B\r\n-}", &feeds), 10);
  EXPECT_EQ(feeds, 1);
  EXPECT_EQ(FindInvalidCharacter("{4:\r\n:20:X\r\n:21:@\r\n-}", &feeds), 16);
  EXPECT_EQ(feeds, 2);
  // A NUL byte counts as invalid and is found at offset 3. The count argument may be left out.
  EXPECT_EQ(FindInvalidCharacter(std::string("{1:\0}", 5)), 3);
  EXPECT_EQ(FindInvalidCharacter(""), -1);
}

TEST(LineChecks, LineBreaksInHeaderBlocks) {
  EXPECT_FALSE(HasHeaderLineBreak("{1:F01}", "{2:I103}", ""));
  EXPECT_TRUE(HasHeaderLineBreak("{1:F01\n}", "", ""));
  EXPECT_TRUE(HasHeaderLineBreak("", "{2:I103\r\n}", ""));
  EXPECT_TRUE(HasHeaderLineBreak("", "", "{3:\n{108:X}}"));
  EXPECT_FALSE(HasHeaderLineBreak("{1:\r}", "", ""));  // a carriage return alone is no line break
}

}  // namespace
