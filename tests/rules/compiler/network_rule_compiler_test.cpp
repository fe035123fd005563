// The network validated rule tables: references resolved against the
// structure, and the refusals (with file and line) of what the structure or
// the language does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/corvatine/RuleFile.h"
#include "rules/compiler/NetworkRuleCompiler.h"
#include "rules/compiler/RuleSource.h"

namespace {

const char* const kSource = R"(
release SR21 version="1" detail="test"
format 20 "16x" "Reference"
  item "Reference"
format 32A "6!n3!a15d" "Amount"
  item "Date" date6
  item "Currency" currency
  item "Amount" amount
format 33B "3!a15d" "Instructed Amount"
  item "Currency" currency
  item "Amount" amount
format 98A ":4!c//8!n" "Date"
  item "Qualifier" code
  item "Date" date
message MT100
field 1 20 M
field 2 32A M
sequence B O repeat "Details"
  field 3 33B M
  field 4 98a O options=A
    qualifier SETT O
end
)";

std::string Compile(const std::string& tables) {
  rulec::ReleaseSource source;
  rulec::ParseRuleText(kSource, "source.rules", source);
  nvr::RuleFile file;
  rulec::CompileNetworkRuleText(tables, "nvr/x.rules", source, file);
  return nvr::WriteRuleFile(file);
}

TEST(NetworkRuleCompiler, ResolvesReferencesToTheStructuresFieldNumbers) {
  const std::string written = Compile(
      "nvr MT100 flag=-,STP\n"
      "rule C1 D01 \"Text.\"   # a comment\n"
      "  each B\n"
      "  if present 98a:SETT@B\n"
      "  require 33B.Currency != 32A.Currency\n");
  EXPECT_EQ(written,
            "QVNVR\t1\tSR21\n"
            "L\tMT100\t3\tB\n"
            "L\tMT100\t4\tB\n"
            "T\tMT100\t-,STP\n"
            "R\tC1\tD01\tB\tText.\n"
            "I\tpresent #4/98A:SETT\n"
            "Q\t#3/33B.\"Currency\" != #2/32A.\"Currency\"\n");
}

TEST(NetworkRuleCompiler, RefusesWhatTheStructureOrTheLanguageHasNot) {
  struct Case {
    std::string lines;  // after "nvr MT100" and a rule line
    std::string error;
  };
  const std::vector<Case> cases = {
      {"require present 50A", "nvr/x.rules:3: field 50A is not in MT100's structure"},
      {"require present 98A:XXXX", "nvr/x.rules:3: field 98A has no qualifier XXXX in MT100's structure"},
      {"require present 32A@B", "nvr/x.rules:3: field 32A is not in sequence B of MT100"},
      {"each C", "nvr/x.rules:3: sequence C is not in MT100's structure"},
      {"require 32A.Rate = 1", "nvr/x.rules:3: no format of field 32A has a subfield \"Rate\""},
      {"require present", "nvr/x.rules:3: expected a field, found 'end of condition'"},
      {"require present 20 and", "nvr/x.rules:3: "},
      {"check no-such-check", "nvr/x.rules:3: unknown built-in check 'no-such-check'"},
      {"if present 20", "nvr/x.rules:2: rule C1 has neither 'require' nor 'check'"},
      {"require present 20\nrequire present 20", "nvr/x.rules:4: a second 'require' or 'check'"},
      {"require present 20\nwhen present 20", "nvr/x.rules:4: unknown statement 'when'"},
      // The rule file's fields are tab-separated: the plug-in would refuse the file.
      {"require 32A.Currency = \"EU\tR\"", "nvr/x.rules:3: a tab inside a text of the condition"},
      {"require " + std::string(101, '(') + "present 20" + std::string(101, ')'),
       "nvr/x.rules:3: condition nested too deeply"},
      // One record per line in the rule file: a carriage return would split it.
      {"require present 20\r \r\nif present 20", "nvr/x.rules:3: a carriage return inside the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    try {
      Compile("nvr MT100\nrule C1 D01 \"Text.\"\n" + c.lines + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const rulec::RuleSourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
  // Table statements.
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"nvr MT555\n", "nvr/x.rules:1: MT555 has no message structure"},
           {"nvr MT100 flag=XYZ\n", "nvr/x.rules:1: unknown validation flag 'XYZ'"},
           {"rule C1 D01 \"Text.\"\n", "nvr/x.rules:1: a rule statement before 'nvr'"},
           {"nvr MT100\nrule C1 D01 Text\n", "nvr/x.rules:2: 'rule' needs an id, an error code and a quoted text"}}) {
    SCOPED_TRACE(text);
    try {
      Compile(text);
      ADD_FAILURE() << "accepted";
    } catch (const rulec::RuleSourceError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(error, 0), 0u) << e.what();
    }
  }
}

}  // namespace
