// The real parser builds, for valid messages of the shipped types, the same
// sequence tree as the test-side walker of the compiled state tables. The
// walker settles every open sequence on its own; this test keeps the parser
// from losing a sequence (or a field) where the walker does not.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/RuleSource.h"
#include "rules/compiler/StateWalk.h"

namespace {

const std::string kSourceFolder = std::string(QV_TEST_SOURCE_DIR) + "/../rulebase/SR21";

// The parser's tree in the walker's notation: name[children].
std::string Bracketed(std::string tree) {
  for (char& c : tree) {
    if (c == '(') c = '[';
    if (c == ')') c = ']';
  }
  return tree;
}

TEST(ShippedParserWalk, ParserAndWalkerBuildTheSameTree) {
  const rulec::CompiledRelease release = rulec::CompileRelease(rulec::ParseRuleFolder(kSourceFolder));
  const statewalk::StateTables tables = statewalk::StateTablesOf(release);

  struct Case {
    std::string type;
    std::vector<std::string> lines;
  };
  // Repeated sequences without delimiters (MT101 B, MT940 statement lines),
  // nested 16R/16S blocks with repeated parties (MT540), a flat type (MT103).
  const std::vector<Case> cases = {
      {"MT103", parsertest::kMT103}, {"MT940", parsertest::kMT940},
      {"MT540", parsertest::kMT540}, {"MT101", parsertest::kMT101},
      {"MT942",
       {":20:STMT0002", ":25:15958622", ":28C:341/1", ":34F:EUR0,", ":13D:2404051200+0100",
        ":61:2404050405C10,NTRFNONREF", ":86:FIRST", ":61:2404050405D5,NTRFNONREF", ":90D:1EUR5,",
        ":90C:1EUR10,"}},
  };

  parsertest::UseRules();
  SwiftParser parser;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::string block = "{4:\r\n";
    for (const std::string& line : c.lines) block += line + "\r\n";
    std::string walked;
    statewalk::Walker walker(tables.at(c.type));
    ASSERT_EQ(walker.Walk(statewalk::FieldsOf(block), &walked), "");

    testenv::WriteFile("walked_message.fin", parsertest::Message(c.type.substr(2), c.lines));
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, "walked_message.fin"), 0);
    ASSERT_EQ(import.messages.size(), 1u);
    const SwiftParsedMessage& m = import.messages.front();
    ASSERT_EQ(m.loadError, 0) << m.errorText;
    EXPECT_EQ(Bracketed(parsertest::Tree(m.items())), walked);
  }
}

}  // namespace
