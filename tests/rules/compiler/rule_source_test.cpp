// The rule source language: what one file's text gives, and the place and
// reason of every refusal.
#include <gtest/gtest.h>

#include <string>

#include "common/TestEnv.h"
#include "rules/compiler/RuleSource.h"

namespace {

rulec::ReleaseSource Parse(const std::string& text) {
  rulec::ReleaseSource source;
  rulec::ParseRuleText(text, "x.rules", source);
  return source;
}

TEST(RuleSource, ReadsStatementsTextsAndOptions) {
  const rulec::ReleaseSource source = Parse(R"src(# a comment
release SR21 version="V1" detail="say ""hi"""
format 98A ":4!c//8!n" "Date" first="^\d$"   # patterns keep their backslashes
  item "Qualifier" code
  item "Date" date span=1
code GENL "General Information" short="Gen"
currency XAU - "Gold" - "ZZ08_Gold"
currency EUR 2 "Euro" DE "Germany"
type MT540 "Receive Free"
message MT540
sequence A M block=GENL "General"
  field 1 16R M
  field 2 98a O repeat options=A,C "Date/Time"
    qualifier PREP O "Preparation" options=A
    oneof M
      qualifier SETT options=A,C
      qualifier TRAD "Trade"
    end
    qualifier EFFD M
  field 3 16S M
end
group O repeat
  field 4 20 M wins-over=9
end
details 2 98A
  line 0 "Date" key="^(:)" value="^:....//(.*)$" type=3
end
)src");
  EXPECT_EQ(source.release, "SR21");
  EXPECT_EQ(source.versionDetail, "say \"hi\"");
  ASSERT_EQ(source.formats.size(), 1u);
  EXPECT_EQ(source.formats[0].first, "^\\d$");
  EXPECT_TRUE(source.formats[0].hasFirst);
  EXPECT_FALSE(source.formats[0].hasSec);
  ASSERT_EQ(source.formats[0].items.size(), 2u);
  EXPECT_EQ(source.formats[0].items[1].kind, "date");
  EXPECT_EQ(source.codes[0].shortDesc, "Gen");
  EXPECT_EQ(source.currencies[0].maxDecimals, rulec::kAnyDecimals);
  EXPECT_EQ(source.currencies[0].countryCode, "");
  EXPECT_EQ(source.currencies[1].countryCode, "DE");

  ASSERT_EQ(source.messages.size(), 1u);
  const rulec::SequenceDecl& body = source.messages[0].body;
  ASSERT_EQ(body.elements.size(), 2u);
  const rulec::SequenceDecl& a = *body.elements[0].sequence;
  EXPECT_EQ(a.kind, rulec::SequenceDecl::Kind::kDelimited);
  EXPECT_EQ(a.blockCode, "GENL");
  EXPECT_EQ(a.name, "General");
  const rulec::FieldDecl& date = *a.elements[1].field;
  EXPECT_EQ(date.tags, (std::vector<std::string>{"98A", "98C"}));
  EXPECT_TRUE(date.repetitive);
  ASSERT_EQ(date.qualifiers.size(), 4u);
  EXPECT_EQ(date.qualifiers[1].orList, date.qualifiers[2].orList);
  EXPECT_TRUE(date.qualifiers[2].orListMandatory);
  EXPECT_EQ(date.qualifiers[2].name, "Trade");
  EXPECT_EQ(date.qualifiers[3].orList, 0);  // after the list, the field takes qualifiers again
  EXPECT_TRUE(date.qualifiers[3].mandatory);
  EXPECT_EQ(body.elements[1].sequence->kind, rulec::SequenceDecl::Kind::kGroup);
  EXPECT_EQ(body.elements[1].sequence->elements[0].field->winsOver, 9);
  ASSERT_EQ(source.messages[0].details.size(), 1u);
  EXPECT_EQ(source.messages[0].details[0].lines[0].detailRegex, "^:....//(.*)$");
  EXPECT_EQ(source.messages[0].details[0].lines[0].fieldType, 3);
}

TEST(RuleSource, RefusalsNameFileLineAndReason) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"frobnicate X\n", "x.rules:1: unknown statement 'frobnicate'"},
      {"\nformat 20 \"16x\n", "x.rules:2: text without its closing quote"},
      {"format 2A \"16x\" \"R\"\n", "x.rules:1: '2A' is not a field tag"},
      {"item \"A\"\n", "x.rules:1: 'item' belongs under a 'format'"},
      {"field 1 20 M\n", "x.rules:1: message structure outside a 'message'"},
      {"message MT54\n", "x.rules:1: 'MT54' is not a message type"},
      {"message MT540\nfield 1 20 X\n", "x.rules:2: status must be M or O, not 'X'"},
      {"message MT540\nfield 1 98a M\n", "x.rules:2: tag 98a needs options="},
      {"message MT540\nfield 1 98A M options=C\n", "x.rules:2: tag 98A has no choice of options"},
      {"message MT540\nfield 1 20 M grouped\n", "x.rules:2: 'grouped' needs 'repeat'"},
      {"message MT540\nfield 1 20C M\n  qualifier SEM M\n", "x.rules:3: 'SEM' is not a four-character qualifier"},
      {"message MT540\nfield 1 20C M\n  qualifier SEME M\n  qualifier SEME O\n", "x.rules:4: qualifier SEME given twice"},
      {"message MT540\nqualifier SEME M\n", "x.rules:2: 'qualifier' belongs under a 'field'"},
      {"message MT540\nsequence A M\nfield 1 20 M\n", "x.rules:2: block opened here is not closed by 'end'"},
      {"message MT540\nend\n", "x.rules:2: 'end' without an open block"},
      {"message MT540\nfield 1 20 M bogus=1\n", "x.rules:2: unknown option 'bogus'"},
      {"message MT540\nfield 1 20C M\noneof M\noneof O\n", "x.rules:4: lists do not nest"},
      {"message MT540\nmessage MT541\n", "x.rules:2: one message per file"},
      {"currency EURO 2 \"Euro\"\n", "x.rules:1: 'EURO' is not a currency code"},
      {"message MT540\ndetails 1 20\nline 0 \"x\" key=\"^(.)\"\nend\n", "x.rules:3: a detail line needs key= and value="},
  };
  for (const Case& test : cases) {
    try {
      Parse(test.text);
      ADD_FAILURE() << "accepted: " << test.text;
    } catch (const rulec::RuleSourceError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(test.expected).size()), test.expected)
          << "full text: " << error.what();
    }
  }
  // The structure is walked recursively later on, so its nesting is bounded.
  std::string deep = "message MT540\n";
  for (int i = 0; i < 21; ++i) deep += "group O\n";
  try {
    Parse(deep);
    ADD_FAILURE() << "accepted 21 nested groups";
  } catch (const rulec::RuleSourceError& error) {
    EXPECT_STREQ(error.what(), "x.rules:22: sequences and groups nested too deeply");
  }
}

TEST(RuleSource, FolderNeedsAReleaseAndExists) {
  EXPECT_THROW(rulec::ParseRuleFolder(testenv::Root() + "/no-such-folder"), rulec::RuleSourceError);
  const std::string folder = testenv::MakeFolder("src");
  testenv::WriteFile(folder + "/a.rules", "code GENL \"General\"\n");
  testenv::WriteFile(folder + "/notes.txt", "not read\n");
  EXPECT_THROW(rulec::ParseRuleFolder(folder), rulec::RuleSourceError);
  testenv::WriteFile(folder + "/b.rules", "release SR21\n");
  const rulec::ReleaseSource source = rulec::ParseRuleFolder(folder);
  EXPECT_EQ(source.release, "SR21");
  EXPECT_EQ(source.codes.size(), 1u);
}

}  // namespace
