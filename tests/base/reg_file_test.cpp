/*
 * Tests the registry export reader and writer. Parse turns the text of a .reg file, either
 * single-byte or UTF-16LE with a byte order mark, into section changes below one fixed key. It
 * counts damaged lines and skipped values and keeps a limited list of notes. Write renders
 * sections back in REGEDIT4 form. Render flattens a ParseResult into one string so each case
 * compares a single value, and round trips plus every cut of a file check that Write's output
 * parses back and that no input exceeds the note limit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RegFile.h"

namespace {

using regfile::Change;

// Holds the opening bracket but not the closing one, so tests append "\\Sub]" or "]". The bare key
// stands for the section named "".
const std::string kKey = "[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale";

// One line per change, then the counters: "+[S]", "-[S]", "[S] name='text'",
// "[S] name=#number", "[S] name=-".
std::string Render(const regfile::ParseResult& r) {
  std::string s;
  for (const auto& c : r.changes) {
    switch (c.kind) {
      case Change::Kind::kAddSection:
        s += "+[" + c.section + "]\n";
        break;
      case Change::Kind::kDeleteSection:
        s += "-[" + c.section + "]\n";
        break;
      case Change::Kind::kSetValue:
        // Characters, not one-character strings, before a temporary string:
        // GCC 12 warns falsely (-Wrestrict) about the latter when optimising.
        s += "[" + c.section + "] " + c.value.name + "=" +
             (c.value.type == SettingsStore::ValueType::kInt ? '#' + std::to_string(c.value.number)
                                                             : '\'' + c.value.text + '\'') +
             "\n";
        break;
      case Change::Kind::kDeleteValue:
        s += "[" + c.section + "] " + c.value.name + "=-\n";
        break;
    }
  }
  // The counters end the string with no newline after them.
  return s + "damage=" + std::to_string(r.damage) + " skipped=" + std::to_string(r.skipped);
}

// Prepends the REGEDIT4 header and a blank line, so cases carry only the body.
std::string ParseBody(const std::string& body) { return Render(regfile::Parse("REGEDIT4\n\n" + body)); }

// UTF-16LE with byte order mark.
std::string Utf16File(std::u16string_view text) {
  // The byte order mark FF FE comes first, then each UTF-16 unit low byte first. A character above
  // U+FFFF arrives as a surrogate pair, i.e. two units.
  std::string out = "\xFF\xFE";
  for (char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// dword is hex, so ffffffff reads as -1 and short forms are accepted. @ is the value with an empty
// name. hex(2) and hex(1) decode to text up to the first NUL, and lines ending in a backslash
// continue onto the next line. Plain hex, hex(7) and hex(4) values are skipped rather than
// damaged. "=-" deletes a value and "[-" deletes a section. Values outside the prefix, or outside
// any key, are skipped or counted as damage, and each malformed line counts once.
TEST(RegFileParse, LinesOfARegistryExport) {
  struct Case {
    std::string body;
    std::string expected;
  } cases[] = {
      {kKey + "\\APPLICATION]\n\"LogLevel\"=dword:0000001E\n",
       "+[APPLICATION]\n[APPLICATION] LogLevel=#30\ndamage=0 skipped=0"},
      {kKey + "]\r\n@=\"root\"\r\n\"Neg\"=dword:ffffffff\r\n\"Short\"=dword:1e\r\n",
       "+[]\n[] ='root'\n[] Neg=#-1\n[] Short=#30\ndamage=0 skipped=0"},
      {kKey + "\\P]\n\"A\\\\\\\"b\"=\"c:\\\\dir \\\"q\\\" \\n\"\n",
       "+[P]\n[P] A\\\"b='c:\\dir \"q\" \\n'\ndamage=0 skipped=0"},
      {kKey + "\\P]\n\"a\" = \"spaced\"  \n\"b\"=\"\"\n",
       "+[P]\n[P] a='spaced'\n[P] b=''\ndamage=0 skipped=0"},
      {kKey + "\\P]\n\"E\"=hex(2):41,42,\\\n  43,00,00\n\"S\"=hex(1):41,00\n",
       "+[P]\n[P] E='ABC'\n[P] S='A'\ndamage=0 skipped=0"},
      {kKey +
           "\\P]\n\"B\"=hex:01,02\n\"M\"=hex(7):41,00,\\\n  00,00\n\"D\"=hex(4):01,00,00,00\n\"K\"=\"v\"\n",
       "+[P]\n[P] K='v'\ndamage=0 skipped=3"},
      {kKey + "\\P]\n\"X\"=-\n@=-\n" + "[-" + kKey.substr(1) + "\\A]\n",
       "+[P]\n[P] X=-\n[P] =-\n-[A]\ndamage=0 skipped=0"},
      {kKey + "\\A\\B\\]\n" + "[hkey_current_user\\software\\halvardtek\\quorvale\\c]\n",
       "+[A\\B]\n+[c]\ndamage=0 skipped=0"},
      {"[HKEY_LOCAL_MACHINE\\Software\\X]\n\"v\"=\"1\"\n\"h\"=hex(2):41,\\\n  00\n"
       "[HKEY_CURRENT_USER\\Software\\Halvardtek]\n" +
           kKey + "Extra]\n[-HKEY_CURRENT_USER\\Software]\n",
       "damage=0 skipped=4"},
      {"; comment\n\n   ; indented comment\n" + kKey + "\\P]\n\n\"a\"=\"1\"\n",
       "+[P]\n[P] a='1'\ndamage=0 skipped=0"},
      {"\"early\"=\"1\"\n" + kKey + "\\P]\n", "+[P]\ndamage=1 skipped=0"},
      {kKey +
           "\\P]\n\"open\"=\"x\n\"trail\"=\"x\" y\n\"noeq\" \"x\"\n\"d\"=dword:123456789\n\"d2\"=dword:\n"
           "\"h\"=hex:1g\n\"h2\"=hex(2:41\n\"c\"=hex:41,\\\n" +
           kKey + "\nplain text\n" + kKey + "\\Q\n",
       "+[P]\ndamage=10 skipped=0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBody(c.body), c.expected) << c.body;
}

// Either header is accepted after blank or whitespace-only lines, and line ends may be CRLF.
TEST(RegFileParse, Headers) {
  const std::string body = kKey + "\\P]\r\n\"a\"=\"1\"\r\n";
  regfile::ParseResult r = regfile::Parse("REGEDIT4\r\n\r\n" + body);
  EXPECT_TRUE(r.header_ok);
  r = regfile::Parse("\r\n  Windows Registry Editor Version 5.00\r\n" + body);
  EXPECT_TRUE(r.header_ok);
  EXPECT_EQ(r.changes.size(), 2u);

  r = regfile::Parse(body);  // no header: values still read, but counted as damage
  EXPECT_FALSE(r.header_ok);
  EXPECT_EQ(Render(r), "+[P]\n[P] a='1'\ndamage=1 skipped=0");
  EXPECT_NE(r.notes.at(0).find("no registry header"), std::string::npos);

  // Only REGEDIT4 and the version 5.00 header count as headers.
  r = regfile::Parse("REGEDIT5\r\n" + body);
  EXPECT_FALSE(r.header_ok);

  // Whitespace-only input is reported as empty and not as damage.
  r = regfile::Parse(" \r\n\n");
  EXPECT_TRUE(r.empty);
  EXPECT_EQ(r.damage, 0);
}

TEST(RegFileParse, Utf16FilesBecomeLatin1) {
  const std::u16string text =
      u"Windows Registry Editor Version 5.00\r\n\r\n"
      u"[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale\\P]\r\n"
      u"\"N\u00e9\"=\"caf\u00e9 \u20ac \U0001F600\"\r\n"
      u"\"E\"=hex(2):25,00,54,00,\\\r\n  ac,20,00,00\r\n";
  const regfile::ParseResult r = regfile::Parse(Utf16File(text));
  EXPECT_TRUE(r.unicode);
  EXPECT_TRUE(r.header_ok);
  // é keeps its Latin-1 byte E9. Each € (U+20AC), including the one spelled ac,20 in the UTF-16
  // hex(2) value, and the emoji become '?'. That makes three replacements, because the surrogate
  // pair counts as one character.
  EXPECT_EQ(Render(r), "+[P]\n[P] N\xE9='caf\xE9 ? ?'\n[P] E='%T?'\ndamage=0 skipped=1");
  ASSERT_EQ(r.notes.size(), 1u);
  EXPECT_EQ(r.notes[0], "3 character(s) above 0xFF replaced by '?'");

  // hex(2) of a REGEDIT4 file is single-byte.
  EXPECT_EQ(ParseBody(kKey + "\\P]\n\"E\"=hex(2):25,54,e9,00\n"), "+[P]\n[P] E='%T\xE9'\ndamage=0 skipped=0");
}

TEST(RegFileParse, DamageIsCountedAndNotesAreLimited) {
  std::string body = kKey + "\\P]\n";
  for (int i = 0; i < 100; ++i) body += "garbage " + std::to_string(i) + "\n";
  body += std::string("\"nul\"=\"a\0b\"\n", 12) + "\"long\"=\"" + std::string(regfile::kMaxLineBytes, 'x') +
          "\"\n\"ok\"=\"1\"\n";
  const regfile::ParseResult r = regfile::Parse("REGEDIT4\n" + body);
  EXPECT_EQ(Render(r), "+[P]\n[P] ok='1'\ndamage=102 skipped=0");
  ASSERT_EQ(r.notes.size(), static_cast<std::size_t>(regfile::kMaxNotes) + 1);
  EXPECT_EQ(r.notes[0], "line 3: unreadable line, skipped: garbage 0");
  EXPECT_EQ(r.notes.back(), "... and 82 more problem(s)");
}

TEST(RegFileParse, EveryCutOfAFileParses) {
  const std::string single =
      "REGEDIT4\r\n\r\n" + kKey +
      "\\A]\r\n\"S\"=\"x\\\\y\"\r\n\"N\"=dword:0000001e\r\n\"H\"=hex(2):41,\\\r\n  42,00\r\n";
  const std::string wide = Utf16File(
      u"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\Halvardtek\\Quorvale]\r\n"
      u"\"x\"=hex(2):41,00,\\\r\n 00,00\r\n\"\U0001F600\"=\"\u20ac\"\r\n");
  for (const std::string* file : {&single, &wide}) {
    // Every prefix, including cuts inside a UTF-16 unit, an escape or a continuation, must parse
    // and stay within the note limit.
    for (std::size_t cut = 0; cut <= file->size(); ++cut) {
      const regfile::ParseResult r = regfile::Parse(file->substr(0, cut));
      EXPECT_LE(r.notes.size(), static_cast<std::size_t>(regfile::kMaxNotes) + 1);
    }
  }
  EXPECT_EQ(Render(regfile::Parse(single)), "+[A]\n[A] S='x\\y'\n[A] N=#30\n[A] H='AB'\ndamage=0 skipped=0");
}

// The root section is written first even though it is listed second, and the others follow in the
// given order. Each section ends with a blank line.
TEST(RegFileWrite, LayoutAndRoundTrip) {
  using V = SettingsStore::Value;
  const auto kS = SettingsStore::ValueType::kString;
  const auto kI = SettingsStore::ValueType::kInt;
  const std::vector<SettingsStore::Section> sections = {
      {"APPLICATION", {V{"LogLevel", kI, "", 30}, V{"Log\"File", kS, "C:\\x \xE9", 0}}},
      {"", {V{"", kS, "root", 0}}},
      {"A\\B", {}},
      {"PARSER", {V{"ReplaceBy", kS, "two\r\nlines " + std::string(30, '.'), 0}, V{"Neg", kI, "", -1}}},
  };
  // Names and texts get backslash escapes. Ints become eight lowercase hex digits. Text holding CR
  // or LF is written as hex(1) bytes, wrapped with ",\" and an indent of two spaces.
  const std::string text = regfile::Write(sections);
  const std::string expected_start =
      "REGEDIT4\r\n\r\n" + kKey + "]\r\n@=\"root\"\r\n\r\n" + kKey +
      "\\APPLICATION]\r\n\"LogLevel\"=dword:0000001e\r\n\"Log\\\"File\"=\"C:\\\\x \xE9\"\r\n\r\n" + kKey +
      "\\A\\B]\r\n\r\n" + kKey + "\\PARSER]\r\n\"ReplaceBy\"=hex(1):74,77,6f,0d,0a,";
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
  EXPECT_NE(text.find(",\\\r\n  2e,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Neg\"=dword:ffffffff\r\n\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");

  EXPECT_EQ(
      Render(regfile::Parse(text)),
      "+[]\n[] ='root'\n+[APPLICATION]\n[APPLICATION] LogLevel=#30\n[APPLICATION] Log\"File='C:\\x \xE9'\n"
      "+[A\\B]\n+[PARSER]\n[PARSER] ReplaceBy='two\r\nlines " +
          std::string(30, '.') + "'\n[PARSER] Neg=#-1\ndamage=0 skipped=0");
  // An empty list still writes the header and the bare root key.
  EXPECT_EQ(regfile::Write({}), "REGEDIT4\r\n\r\n" + kKey + "]\r\n\r\n");
}

}  // namespace
