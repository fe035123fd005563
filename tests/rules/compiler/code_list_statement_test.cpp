// The codelist statement: what it compiles to, its refusals with their place,
// and the rule file the loader reads back into a rule set's lists.
#include <gtest/gtest.h>

#include <string>

#include "common/TestEnv.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileWriter.h"
#include "rules/compiler/CodeListStatement.h"
#include "rules/compiler/RuleSource.h"

namespace {

const char kMessages[] = R"src(message MT101
field 1 23E O
field 2 22F O
  qualifier SETR O
field 3 22H O open
message MT103
field 1 23E O
)src";

rulec::ReleaseSource Parse(const std::string& codeLists) {
  rulec::ReleaseSource source;
  const std::string text = kMessages;
  const std::size_t second = text.find("message MT103");
  rulec::ParseRuleText(text.substr(0, second), "MT101.rules", source);
  rulec::ParseRuleText(text.substr(second), "MT103.rules", source);
  rulec::ParseRuleText(codeLists, "codelists.rules", source);
  return source;
}

std::string Refusal(const std::string& codeLists) {
  try {
    rulec::CompileCodeLists(Parse(codeLists));
  } catch (const rulec::RuleSourceError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(CodeListStatement, CompilesOneRowPerTypeInSourceOrder) {
  const std::vector<CodeListRow> rows = rulec::CompileCodeLists(
      Parse("codelist 23E at=first CHQB PHON\n"
            "codelist 23E types=MT101,MT103 at=first CMSW\n"
            "codelist 22F qualifier=SETR at=scheme TRAD REPU\n"
            "codelist 22H qualifier=PAYM at=scheme APMT  # an open field takes any qualifier\n"));
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].messageType, "");
  EXPECT_EQ(rows[0].codes, (std::vector<std::string>{"CHQB", "PHON"}));
  EXPECT_EQ(rows[1].messageType, "MT101");
  EXPECT_EQ(rows[2].messageType, "MT103");
  EXPECT_EQ(rows[3].qualifier, "SETR");
  EXPECT_EQ(rows[3].place, CodePlace::kScheme);
  EXPECT_EQ(rows[4].codes, (std::vector<std::string>{"APMT"}));
}

TEST(CodeListStatement, RefusesWithFileAndLine) {
  const struct {
    const char* source;
    const char* refusal;
  } cases[] = {
      {"\ncodelist 23E CHQB", "codelists.rules:2: a code list needs at="},
      {"codelist 23E at=middle CHQB", "codelists.rules:1: unknown code place 'middle'"},
      {"codelist 23E at=first", "codelists.rules:1: a code list needs codes"},
      {"codelist 23E at=first CHQB CHQB", "codelists.rules:1: code CHQB given twice"},
      {"codelist 2E at=first CHQB", "codelists.rules:1: '2E' is not a field tag"},
      {"codelist 22F at=scheme TRAD", "codelists.rules:1: at=scheme needs a qualifier"},
      {"codelist 23E at=first CHQB \"text\"", "codelists.rules:1: a code list takes no text"},
      {"codelist 23E at=first colour=red CHQB", "codelists.rules:1: unknown option 'colour'"},
      {"codelist 23E types=MT10 at=first CHQB", "codelists.rules:1: 'MT10' is not a message type"},
      {"codelist 71A at=line OUR", "codelists.rules:1: code list of 71A: no message declares that field"},
      {"codelist 22F qualifier=STCO at=scheme NOMC",
       "codelists.rules:1: code list of 22F::STCO: no message declares that field"},
      {"codelist 22F qualifier=SETR types=MT103 at=scheme TRAD",
       "codelists.rules:1: code list of 22F::SETR: MT103 does not declare that field"},
      {"codelist 23E types=MT999 at=first CHQB",
       "codelists.rules:1: code list of 23E: message type MT999 is not"},
      {"codelist 23E at=first CHQB\ncodelist 23E at=first PHON",
       "codelists.rules:2: code list of 23E is given twice"},
  };
  for (const auto& c : cases) {
    const std::string refusal = Refusal(c.source);
    EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.source << " -> " << refusal;
  }
}

TEST(CodeListStatement, LoaderReadsTheRowsOfEveryTypeAndOfItsOwn) {
  const std::vector<CodeListRow> rows =
      rulec::CompileCodeLists(Parse("codelist 23E at=first CHQB PHON\n"
                                    "codelist 23E types=MT101 at=first CMSW\n"
                                    "codelist 22F qualifier=SETR types=MT101 at=scheme TRAD\n"));
  std::vector<rulefile::FieldList> fields;
  for (std::size_t i = 0; i < rows.size(); ++i)
    fields.push_back(rulefile::CodeListFields(int(i) + 1, rows[i]));
  const std::string folder = testenv::MakeFolder("codelists");
  rulefile::WriteRuleFile(rulefile::RulePath(folder, "SR21", rulefile::kCodeLists.fileName),
                          rulefile::EncipheredFile({"V", "D"}, fields, RuleCipherKey::BuiltIn()));
  FileFormatLoader loader(RuleCipherKey::BuiltIn());
  loader.SetRuleFolder(folder);
  loader.SetStandardsRelease("SR21");

  CodeListTable mt101, mt103;
  loader.LoadCodeLists("MT101", mt101);
  loader.LoadCodeLists("MT103", mt103);
  ASSERT_NE(mt101.ListsOf("23E"), nullptr);
  EXPECT_EQ(mt101.ListsOf("23E")->front().AllowedText(), "CMSW");
  EXPECT_EQ(mt103.ListsOf("23E")->front().AllowedText(), "CHQB, PHON");
  ASSERT_NE(mt101.ListsOf("22F"), nullptr);
  EXPECT_EQ(mt101.ListsOf("22F")->front().qualifier(), "SETR");
  EXPECT_EQ(mt103.ListsOf("22F"), nullptr);

  // A release compiled without code lists has no file: no lists, no error.
  CodeListTable none;
  loader.SetStandardsRelease("SR20");
  loader.LoadCodeLists("MT101", none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
