// The deepest sequence level the state machine holds: 16R/16S sequences
// nested down to level 19 form their tree; a row at level 20 rejects the
// message instead of writing past the open-sequence slots.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "parser/ParserFixture.h"
#include "parser/RuleSetBuilder.h"
#include "parser/TextBlockParser.h"

namespace {

using parsertest::RuleSetBuilder;

// Sequences L1 ... L<depth>, each opened inside the one before, a field 20 in
// the innermost, then every sequence closed again.
RuleSetBuilder Nested(int depth) {
  RuleSetBuilder b("MT540");
  b.Format("16R", {.content = "16c", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("16S", {.content = "16c", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("20", {.content = "16x", .regex = "^[A-Z0-9]{1,16}$"});
  for (int k = 1; k <= depth; ++k) {
    const std::string name = "L" + std::to_string(k);
    b.Row({.id = k, .tag = "16R", .state = k - 1, .next = k, .marker = "start", .level = k, .contend = name})
        .Description(name, std::to_string(k), "Level " + std::to_string(k));
  }
  b.Row({.id = 100, .tag = "20", .state = depth, .next = depth + 1, .level = depth});
  for (int k = depth; k >= 1; --k) {
    const int state = depth + 1 + (depth - k);
    b.Row({.id = 200 + k,
           .tag = "16S",
           .state = state,
           .next = state + 1,
           .marker = "end",
           .level = k,
           .contend = "L" + std::to_string(k)});
  }
  b.End(2 * depth + 1);
  return b;
}

std::vector<std::string> NestedLines(int depth) {
  std::vector<std::string> lines;
  for (int k = 1; k <= depth; ++k) lines.push_back(":16R:L" + std::to_string(k));
  lines.push_back(":20:DEEP");
  for (int k = depth; k >= 1; --k) lines.push_back(":16S:L" + std::to_string(k));
  return lines;
}

struct Parsed {
  int result = 0;
  SwiftParsedMessage message;
  std::vector<std::string> log;
};

Parsed Parse(int depth) {
  RuleSetBuilder rules = Nested(depth);
  ParserSettings settings;
  SwiftImport import;
  CurrencyMap currencies;
  DecompositionBuffer buffer;
  const std::vector<std::string> generic;
  TextBlockParser parser(TextBlockParser::Context{rules.rules(), rules.type(), generic, currencies, settings,
                                                  import, buffer, false});
  Parsed parsed;
  parsed.message.SetBlockText(SwiftParsedMessage::kTextBlock, parsertest::TextBlock(NestedLines(depth)));
  parsed.result = parser.ParseTextBlock(parsed.message, parsed.message.TextBlockText(), 1);
  parsed.log = import.logLines;
  return parsed;
}

TEST(SequenceLevels, NineteenNestedSequencesFormTheirTree) {
  const Parsed p = Parse(19);
  ASSERT_EQ(p.result, 0) << p.message.errorText;
  EXPECT_EQ(parsertest::CurrentError(p.message), "");
  EXPECT_TRUE(p.log.empty()) << p.log.front();
  EXPECT_EQ(parsertest::Tree(p.message.items()),
            "L1(16R L2(16R L3(16R L4(16R L5(16R L6(16R L7(16R L8(16R L9(16R L10(16R L11(16R L12(16R L13(16R "
            "L14(16R L15(16R L16(16R L17(16R L18(16R L19(16R 20 16S) 16S) 16S) 16S) 16S) 16S) 16S) 16S) 16S) "
            "16S) 16S) 16S) 16S) 16S) 16S) 16S) 16S) 16S) 16S)");

  // Down the tree: every sequence carries its level, the field the deepest.
  std::optional<SequenceItem> sequence = p.message.items().front().AsSequence();
  for (int level = 1; level < 19; ++level) {
    ASSERT_TRUE(sequence) << level;
    EXPECT_EQ(sequence->level(), level);
    EXPECT_EQ(sequence->shortDescription(), "Level " + std::to_string(level));
    sequence = sequence->children()[1].AsSequence();
  }
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->level(), 19);
  const MessageItem deep = sequence->children()[1];
  EXPECT_EQ(deep.tag(), "20");
  EXPECT_EQ(deep.level(), 19);
}

TEST(SequenceLevels, ARowAtLevelTwentyRejectsTheMessage) {
  const Parsed p = Parse(20);
  EXPECT_EQ(p.result, -1);
  EXPECT_EQ(p.message.loadError, 1);
  EXPECT_EQ(parsertest::CurrentError(p.message),
            "20|Error loading field in sub-sequence failed. Line :16R:L20");
  EXPECT_EQ(p.message.errorPosition, "(Line 20, Message 1). [FSM: Id=20, Status=20]");
}

}  // namespace
