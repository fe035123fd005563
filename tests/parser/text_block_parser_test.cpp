#include "parser/TextBlockParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parser/ParserFixture.h"
#include "parser/RuleSetBuilder.h"

namespace {

using parsertest::Boxes;
using parsertest::RuleSetBuilder;
using parsertest::Tree;

// A parse of text blocks with one in-memory rule set.
class Harness {
 public:
  explicit Harness(RuleSetBuilder builder) : builder_(std::move(builder)) {}

  SwiftParsedMessage Parse(const std::vector<std::string>& lines) {
    SwiftParsedMessage message;
    message.SetBlockText(SwiftParsedMessage::kTextBlock, parsertest::TextBlock(lines));
    result = Parser().ParseTextBlock(message, message.TextBlockText(), 7);
    return message;
  }
  TextBlockParser Parser() {
    return TextBlockParser(TextBlockParser::Context{builder_.rules(), builder_.type(), generic, currencies, settings,
                                                    import, buffer, false});
  }

  ParserSettings settings;
  SwiftImport import;
  int result = 0;
  std::vector<std::string> generic;

 private:
  RuleSetBuilder builder_;
  CurrencyMap currencies;
  DecompositionBuffer buffer;
};

// 20, then 21 or 70 (4*35x), then 98A or 98C; the message may end after 21/70
// or after the date.
RuleSetBuilder Flat() {
  RuleSetBuilder b;
  b.Format("20", {.content = "16x", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("21", {.content = "16x", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("70", {.content = "4*35x", .regex = "^.{1,35}$"})
      .Format("98A", {.content = ":4!c//8!n", .regex = "^:[A-Z0-9]{4}//[0-9]{8}$"})
      .Format("98C", {.content = ":4!c//8!n6!n", .regex = "^:[A-Z0-9]{4}//[0-9]{14}$"})
      .Row({.id = 1, .tag = "20", .state = 0, .next = 1})
      .Row({.id = 2, .tag = "21", .state = 1, .next = 2})
      .Row({.id = 3, .tag = "70", .state = 1, .next = 2})
      .Row({.id = 4, .tag = "98A", .state = 2, .next = 3})
      .Row({.id = 5, .tag = "98C", .state = 2, .next = 3})
      .End(2)
      .End(3);
  return b;
}

TEST(TextBlockParser, AcceptsAWholeBlock) {
  Harness h(Flat());
  const SwiftParsedMessage m = h.Parse({":20:ABC", ":70:FIRST", "SECOND", ":98A::PREP//20240229"});
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(parsertest::CurrentError(m), "");
  EXPECT_EQ(Tree(m.items()), "20 70 98A");
  const std::optional<FieldItem> narrative = m.items()[1].AsField();
  ASSERT_TRUE(narrative);
  ASSERT_EQ(narrative->lines().size(), 2u);
  EXPECT_EQ(narrative->lines()[0].value(), "FIRST");
  EXPECT_EQ(narrative->lines()[1].value(), "SECOND");
  EXPECT_EQ(narrative->lines()[1].lineNumber(), 2);
  const std::optional<FieldItem> date = m.items()[2].AsField();
  ASSERT_TRUE(date);
  EXPECT_EQ(date->fieldLine(), 4);  // field lines count from the first field
  EXPECT_TRUE(h.import.logLines.empty());
}

TEST(TextBlockParser, ALineWithAnInnerCarriageReturnIsRejectedButDecomposedWhole) {
  // The message is rejected for the carriage return, and the parse goes on
  // with the line without it: the amount row adds a converted value before
  // the tail row reads the line.
  RuleSetBuilder b;
  b.Format("90A", {.regex = "^[0-9,X]+$"}).Row({.id = 1, .tag = "90A", .state = 0, .next = 1}).End(1);
  FieldDetailRow amount;
  amount.FLDRef = "90A";
  amount.FLDSeqNum = 1;
  amount.FLDRegExp = "^([0-9]+,[0-9]*)";
  amount.FLDType = 1;
  FieldDetailRow tail = amount;
  tail.FLDSeqNum = 2;
  tail.FLDRegExp = "^[0-9,]+(X+)$";
  tail.FLDType = 0;
  b.rules().fieldDetails.Add("90A", amount);
  b.rules().fieldDetails.Add("90A", tail);
  Harness h(b);
  const std::string xs(1000, 'X');
  const SwiftParsedMessage m = h.Parse({":90A:1,5" + xs + "\r" + xs});
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(parsertest::CurrentError(m), "2|Syntax error in line :90A:1,5" + xs + "<CR>" + xs +
                                             ".\r\n>> Carriage return inside the line; a line ends with CR LF.");
  EXPECT_EQ(m.errors.size(), 1u);
  const std::optional<FieldItem> field = m.items().front().AsField();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->lines()[0].value(), "1,5" + xs + xs);
  std::string attributes;
  for (const LineAttribute a : field->lines()[0].attributes()) {
    attributes += std::to_string(a.number()) + "=";
    attributes += a.value();
    attributes += " ";
  }
  EXPECT_EQ(attributes, "1=1.5 2=" + xs + xs + " ");
}

TEST(TextBlockParser, ErrorsWithTextLineAndPosition) {
  struct Case {
    std::vector<std::string> lines;
    int result;
    std::string error;     // errorLine|errorText
    std::string position;  // errorPosition
  } cases[] = {
      {{}, -1, "0|Error: Unexpected end of message. It looks like this is not a SWIFT file.",
       "(Line 0, Message 7). [FSM: Id=0, Status=0]"},
      {{":20:ABC"}, -1, "1|Error: Unexpected end of message. Line :20:ABC",
       "(Line 1, Message 7). [FSM: Id=1, Status=1]"},
      {{":20:abc"}, -1,
       "1|Syntax error near or in this line :20:abc\r\n>> Found Tag but no valid data string.\r\n"
       "See allowed format list:\r\n\r\n 20 - Field 20, Format 16x\r\n",
       "(Line 1, Message 7). [FSM: Id=0, Status=0]"},
      {{":20:ABC", ":23B:CRED"}, -1,
       "2|Syntax error near or in this line :23B:CRED\r\n>> Expected one of this Tag's (and Formats):\r\n"
       " 21 - Field 21, Format 16x\r\n 70 - Field 70, Format 4*35x\r\n",
       "(Line 2, Message 7). [FSM: Id=1, Status=1]"},
      {{":20:ABC", ":70:A", "B", "C", "D", "E"}, -1,
       "6|Syntax error near or in this line E\r\n>> Found Tag but there are too many lines assigned.\r\n"
       "See allowed format list:\r\n\r\n 70 - Field 70, Format 4*35x\r\n",
       "(Line 6, Message 7). [FSM: Id=1, Status=1]"},
      {{":20:ABC", ":70:A", std::string(36, 'B')}, -1,
       "3|Syntax error near or in this line " + std::string(36, 'B') +
           "\r\n>> Found Tag but no valid data string.\r\nSee allowed format list:\r\n\r\n"
           " 70 - Field 70, Format 4*35x\r\n",
       "(Line 3, Message 7). [FSM: Id=1, Status=1]"},
  };
  for (const Case& c : cases) {
    Harness h(Flat());
    const SwiftParsedMessage m = h.Parse(c.lines);
    EXPECT_EQ(h.result, c.result) << c.error;
    EXPECT_EQ(parsertest::CurrentError(m), c.error);
    EXPECT_EQ(m.errorPosition, c.position) << c.error;
    EXPECT_EQ(m.loadError, 1);
    ASSERT_EQ(m.errors.size(), 1u);
    // The log holds the text, the hint and the position, in that order.
    EXPECT_EQ(h.import.logLines.back(), c.position);
  }
}

// Flat() with the field details that mark the date and time subfields.
RuleSetBuilder DatedFlat() {
  RuleSetBuilder dated = Flat();
  const struct {
    const char* tag;
    const char* pattern;
    int type;
  } details[] = {{"98A", "$LINE1$^:[A-Z0-9]{4}//([0-9]{8})$", 3},
                 {"98C", "$LINE1$^:[A-Z0-9]{4}//([0-9]{8})[0-9]{6}$", 3},
                 {"98C", "$LINE1$^:[A-Z0-9]{4}//[0-9]{8}([0-9]{6})$", 4}};
  for (const auto& d : details) {
    FieldDetailRow row;
    row.FLDRef = d.tag;
    row.FLDRegExp = d.pattern;
    row.FLDType = d.type;
    dated.rules().fieldDetails.Add(d.tag, row);
  }
  return dated;
}

TEST(TextBlockParser, DateChecks) {
  const std::string monthHint = "Found Tag but no valid data string.\r\n Check allowed date format 'YYYYMMDD':\r\n";
  const std::string timeHint =
      "Found Tag but no valid data string.\r\n Check allowed date/time format 'YYYYMMDD and HHMMSS':\r\n";
  struct Case {
    std::string field;
    std::string hint;  // "" when accepted
  } cases[] = {
      {":98A::SETT//20241231", ""},   {":98A::SETT//20241331", monthHint}, {":98A::SETT//20240100", monthHint},
      {":98A::SETT//20240132", monthHint}, {":98A::SETT//00000101", ""},  // any year
      {":98C::PREP//20240101235959", ""}, {":98C::PREP//20240101240000", timeHint},
      {":98C::PREP//20240101250000", timeHint},
      {":98C::PREP//20240101126000", timeHint}, {":98C::PREP//20240101120060", timeHint},
      {":98C::PREP//20241301120000", timeHint},
  };
  for (const Case& c : cases) {
    Harness h(DatedFlat());
    const SwiftParsedMessage m = h.Parse({":20:ABC", ":21:DEF", c.field});
    if (c.hint.empty()) {
      EXPECT_EQ(h.result, 0) << c.field;
      EXPECT_EQ(m.loadError, 0) << c.field << ": " << m.errorText;
    } else {
      EXPECT_EQ(h.result, -1) << c.field;
      const std::string tag = c.field.substr(1, 3);
      EXPECT_EQ(m.errorText, "Syntax error near or in this line " + c.field + "\r\n>> " + c.hint + " " + tag +
                                 " - Field " + tag + ", Format " + (tag == "98A" ? ":4!c//8!n" : ":4!c//8!n6!n") +
                                 "\r\n");
      EXPECT_EQ(m.errorLine, 3);
    }
  }
}

TEST(TextBlockParser, ContinuationUnderASingleLineFormatIsReportedAndTheParseGoesOn) {
  Harness h(Flat());
  const SwiftParsedMessage m = h.Parse({":20:ABC", "STRAY", ":21:DEF", ":98A::SETT//20240101"});
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(m.loadError, 1);
  // Lines of the block count from its opening line "{4:".
  EXPECT_EQ(parsertest::CurrentError(m), "3|Syntax error in line STRAY.\r\n>> >> Check tag format");
  EXPECT_EQ(m.errorSource, "STRAY");
  EXPECT_EQ(Tree(m.items()), "20 21 98A");
  // A closing "-}" line is never a continuation line.
  Harness closing(Flat());
  const SwiftParsedMessage ok = closing.Parse({":20:ABC", ":21:DEF", "-}"});
  EXPECT_EQ(ok.loadError, 0) << ok.errorText;
}

TEST(TextBlockParser, AFieldWithoutRowWhereTheMessageMayEndIsRejected) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;  // errorLine|errorText
  } cases[] = {
      // Fields follow: they would be lost with the unexpected one.
      {{":20:ABC", ":21:DEF", ":99:AFTER", ":98A::SETT//20241231"},
       "3|Syntax error near or in this line :99:AFTER\r\n>> Field :99: is not expected at this place.\r\n"
       "Expected one of this Tag's (and Formats):\r\n 98A - Field 98A, Format :4!c//8!n\r\n"
       " 98C - Field 98C, Format :4!c//8!n6!n\r\n"},
      // A field of the message again, in a state that takes no more fields.
      {{":20:ABC", ":21:DEF", ":98A::SETT//20241231", ":98A::SETT//20241231"},
       "4|Syntax error near or in this line :98A::SETT//20241231\r\n>> Field :98A: is not expected at this "
       "place; the message ends before it.\r\n"},
  };
  for (const Case& c : cases) {
    Harness h(Flat());
    const SwiftParsedMessage m = h.Parse(c.lines);
    EXPECT_EQ(h.result, -1);
    EXPECT_EQ(parsertest::CurrentError(m), c.error);
    EXPECT_EQ(m.errors.size(), 1u);
  }
}

TEST(TextBlockParser, StrayTextIsRejectedNamingItsLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;  // errorLine|errorText; "" when accepted
    std::string source;
    std::string tree;
  } cases[] = {
      {{"JUNK BEFORE", ":20:ABC", ":21:DEF"},
       "2|Syntax error in line JUNK BEFORE.\r\n>> Text before the first field.", "JUNK BEFORE", "20 21"},
      {{":20:ABC", ":21:JOHN\rDOE"},
       "3|Syntax error in line :21:JOHN<CR>DOE.\r\n>> Carriage return inside the line; a line ends with CR LF.",
       ":21:JOHN\rDOE", "20 21"},
      {{":20:ABC", ":70:JOHN", "\rDOE"},
       "4|Syntax error in line <CR>DOE.\r\n>> Carriage return inside the line; a line ends with CR LF.", "\rDOE",
       "20 70"},
      // An empty line before the first field is no text; CR LF (the helper's
      // line end) is the normal end of a line.
      {{"", ":20:ABC", ":21:DEF"}, "", "", "20 21"},
  };
  for (const Case& c : cases) {
    Harness h(Flat());
    const SwiftParsedMessage m = h.Parse(c.lines);
    EXPECT_EQ(parsertest::CurrentError(m), c.error);
    EXPECT_EQ(m.errorSource, c.source);
    // The fields are all read: only the verdict changes.
    EXPECT_EQ(Tree(m.items()), c.tree) << c.error;
  }
  // Text after "{4:" on its line stands before the first field too.
  Harness h(Flat());
  SwiftParsedMessage m;
  m.SetBlockText(SwiftParsedMessage::kTextBlock, "{4:X\r\n:20:ABC\r\n:21:DEF\r\n-}");
  h.Parser().ParseTextBlock(m, m.TextBlockText(), 1);
  EXPECT_EQ(parsertest::CurrentError(m), "1|Syntax error in line X.\r\n>> Text before the first field.");
}

TEST(TextBlockParser, UserFormatOverridesWithOrWithoutWarning) {
  RuleSetBuilder withUser = Flat();
  withUser.UserFormat("21", "^[a-z]{1,5}$");
  Harness warn(withUser);
  const SwiftParsedMessage warned = warn.Parse({":20:ABC", ":21:lower"});
  EXPECT_EQ(warn.result, 0);
  EXPECT_EQ(warned.loadError, 2);
  ASSERT_EQ(warned.errors.size(), 1u);
  EXPECT_EQ(warned.errors[0].severity, 2);
  EXPECT_EQ(warned.errors[0].text,
            "Syntax warning (Original format overwritten by user definition) near or in this line :21:lower\r\n"
            ">> Expected one of this Tag's (and Formats):\r\n 21 - Field 21, Format 16x\r\n"
            " 70 - Field 70, Format 4*35x\r\n");
  EXPECT_EQ(Tree(warned.items()), "20 21");

  Harness quiet(withUser);
  quiet.settings.showWarnings = false;
  const SwiftParsedMessage silent = quiet.Parse({":20:ABC", ":21:lower"});
  EXPECT_EQ(silent.loadError, 0);
  EXPECT_TRUE(silent.errors.empty());

  // A value that fits neither the format nor the user's is an error.
  Harness bad(withUser);
  const SwiftParsedMessage rejected = bad.Parse({":20:ABC", ":21:lower!"});
  EXPECT_EQ(bad.result, -1);
  EXPECT_EQ(rejected.loadError, 1);
}

TEST(TextBlockParser, MessageSizeLimitRejectsAfterAFullParse) {
  Harness h(Flat());
  SwiftParsedMessage m;
  const std::string text = parsertest::TextBlock({":20:ABC", ":21:DEF"});
  m.SetBlockTexts(std::string(9800 - text.size(), 'X'), "", "", text, "");
  EXPECT_EQ(h.Parser().ParseTextBlock(m, m.TextBlockText(), 1), 0);
  EXPECT_EQ(m.loadError, 0);  // exactly at the limit
  // A changed block drops the tree.
  m.SetBlockText(SwiftParsedMessage::kBasicHeader, std::string(m.BasicHeaderText()) + "X");
  EXPECT_EQ(h.Parser().ParseTextBlock(m, m.TextBlockText(), 1), 0);
  EXPECT_EQ(m.loadError, 1);
  EXPECT_EQ(m.errorText, "Error: Message size exeeds 9800 Bytes.");
  ASSERT_EQ(m.errors.size(), 1u);  // recorded like any other error
  EXPECT_EQ(m.errors[0].text, "Error: Message size exeeds 9800 Bytes.");
  EXPECT_EQ(m.errors[0].severity, 1);
  EXPECT_EQ(m.errorSource, "");
  EXPECT_EQ(m.errorPosition, "");
  EXPECT_EQ(Tree(m.items()), "20 21");
  EXPECT_EQ(h.import.logLines.back(), "Error: Message size exeeds 9800 Bytes.");
}

TEST(TextBlockParser, ABrokenRulePatternFailsItsRowNeverTheProgram) {
  Boxes boxes;
  // Two rows for the tag; the first one's pattern does not compile.
  RuleSetBuilder b;
  b.Format("20", {.regex = "([A-Z"}).Row({.id = 9, .tag = "20", .state = 0, .next = 1});
  b.rules().formatSpecs.clear();
  b.Format("20", {.regex = "^[A-Z]+$"}).Row({.id = 1, .tag = "20", .state = 0, .next = 1}).End(1);
  Harness fallback(b);
  const SwiftParsedMessage ok = fallback.Parse({":20:ABC"});
  EXPECT_EQ(fallback.result, 0);
  EXPECT_EQ(ok.loadError, 0) << ok.errorText;
  EXPECT_EQ(ok.items().front().tagNo(), "1");
  EXPECT_EQ(boxes.Count(), 1u);  // the engine's text was shown

  RuleSetBuilder only;
  only.Format("20", {.regex = "([A-Z"}).Row({.id = 9, .tag = "20", .state = 0, .next = 1}).End(1);
  Harness none(only);
  const SwiftParsedMessage rejected = none.Parse({":20:ABC"});
  EXPECT_EQ(none.result, -1);
  EXPECT_EQ(parsertest::CurrentError(rejected),
            "1|Syntax error near this line :20:ABC\r\n>> >> Check previous lines.\r\n");
}

// Nested 16R/16S sequences: GENL holding repeated LINK sub-sequences.
RuleSetBuilder Nested() {
  RuleSetBuilder b("MT540");
  b.Format("16R", {.content = "16c", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("16S", {.content = "16c", .regex = "^[A-Z0-9]{1,16}$"})
      .Format("20C", {.regex = "^:[A-Z0-9]{4}//.{1,16}$"})
      .Format("22F", {.regex = "^:[A-Z0-9]{4}//.{1,16}$"})
      .Row({.id = 1, .tag = "16R", .state = 0, .next = 1, .marker = "start", .level = 1, .contend = "GENL"})
      .Row({.id = 2, .tag = "20C", .state = 1, .next = 2, .level = 1})
      .Row({.id = 3, .tag = "16R", .state = 2, .next = 3, .marker = "start", .level = 2, .contend = "LINK"})
      .Row({.id = 4, .tag = "16S", .state = 2, .next = 5, .marker = "end", .level = 1, .contend = "GENL"})
      .Row({.id = 5, .tag = "22F", .state = 3, .next = 4, .level = 2})
      .Row({.id = 6, .tag = "16S", .state = 4, .next = 2, .marker = "end", .level = 2, .contend = "LINK"})
      .Row({.id = 7, .tag = "22F", .state = 2, .next = 2, .level = 2})  // a level-2 field outside LINK
      .End(5)
      .Description("GENL", "1", "General Information")
      .Description("LINK", "2", "Linkages");
  return b;
}

TEST(TextBlockParser, ClosingFieldsStayInTheSequenceTheyClose) {
  Harness h(Nested());
  const SwiftParsedMessage m =
      h.Parse({":16R:GENL", ":20C::SEME//REF", ":16R:LINK", ":22F::LINK//A", ":16S:LINK", ":16R:LINK",
               ":22F::LINK//B", ":16S:LINK", ":16S:GENL"});
  EXPECT_EQ(h.result, 0);
  EXPECT_EQ(m.loadError, 0) << m.errorText;
  EXPECT_EQ(Tree(m.items()), "GENL(16R 20C LINK(16R 22F 16S) LINK(16R 22F 16S) 16S)");
  const std::optional<SequenceItem> genl = m.items().front().AsSequence();
  ASSERT_TRUE(genl);
  EXPECT_EQ(genl->shortDescription(), "General Information");
  EXPECT_EQ(genl->level(), 1);
  const std::optional<SequenceItem> link = genl->children()[2].AsSequence();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->shortDescription(), "Linkages");
  EXPECT_TRUE(h.import.logLines.empty());
}

TEST(TextBlockParser, StructureErrors) {
  Harness h(Nested());
  const SwiftParsedMessage m = h.Parse({":16R:GENL", ":20C::SEME//REF", ":22F::LINK//A", ":16S:GENL"});
  EXPECT_EQ(h.result, -1);
  EXPECT_EQ(parsertest::CurrentError(m), "3|Error loading field in sub-sequence failed. Line :22F::LINK//A");

  // A sequence name that the state does not expect: no row, no end.
  Harness other(Nested());
  const SwiftParsedMessage wrong = other.Parse({":16R:GENL", ":20C::SEME//REF", ":16S:LINK"});
  EXPECT_EQ(other.result, -1);
  EXPECT_EQ(wrong.errorText.rfind("Syntax error near or in this line :16S:LINK\r\n>> Expected one of", 0), 0u)
      << wrong.errorText;
}

TEST(TextBlockParser, MissingSequenceDescriptionIsLogged) {
  RuleSetBuilder plain("MT540");
  plain.Format("16R", {.regex = "^[A-Z]+$"})
      .Format("16S", {.regex = "^[A-Z]+$"})
      .Row({.id = 1, .tag = "16R", .state = 0, .next = 1, .marker = "start", .level = 1, .contend = "GENL"})
      .Row({.id = 2, .tag = "16S", .state = 1, .next = 2, .marker = "end", .level = 1, .contend = "GENL"})
      .End(2);
  Harness h(plain);
  const SwiftParsedMessage m = h.Parse({":16R:GENL", ":16S:GENL"});
  EXPECT_EQ(m.loadError, 0);
  EXPECT_EQ(h.import.logLines,
            (std::vector<std::string>{"Warning: Loading description for 'MT540,GENL' failed. Key is MT540,GENL,1"}));
}

// Repeated sequences without delimiters: 21 opens one per repetition (seq_start),
// a run of 13C forms one sequence (mul_start).
RuleSetBuilder Repeated(const std::string& type = "MT101", int level = 1) {
  RuleSetBuilder b(type);
  for (const char* tag : {"20", "21", "32B", "62F", "13C", "23B"}) b.Format(tag, {.regex = "^[A-Z0-9]+$"});
  b.Row({.id = 1, .tag = "20", .state = 0, .next = 1})
      .Row({.id = 2, .tag = "13C", .state = 1, .next = 1, .marker = "mul_start", .level = level})
      .Row({.id = 3, .tag = "21", .state = 1, .next = 2, .marker = "seq_start", .level = level})
      .Row({.id = 4, .tag = "32B", .state = 2, .next = 3, .level = level})
      .Row({.id = 5, .tag = "21", .state = 3, .next = 2, .marker = "seq_start", .level = level})
      .Row({.id = 6, .tag = "62F", .state = 3, .next = 4})
      .Row({.id = 8, .tag = "21", .state = 2, .next = 2, .marker = "seq_start", .level = level})
      .End(3)
      .End(4);
  return b;
}

TEST(TextBlockParser, RepeatedSequencesHoldTheirOpeningFieldOnce) {
  struct Case {
    std::string type;
    int level;
    std::vector<std::string> lines;
    std::string tree;
  } cases[] = {
      {"MT101", 1, {":20:A", ":21:R1", ":32B:X", ":21:R2", ":32B:Y", ":62F:Z"}, "20 21(21 32B) 21(21 32B) 62F"},
      {"MT101", 1, {":20:A", ":21:R1", ":32B:X", ":21:R2", ":32B:Y"}, "20 21(21 32B) 21(21 32B)"},
      {"MT101", 1, {":20:A", ":13C:T1", ":13C:T2", ":21:R1", ":32B:X"}, "20 13C(13C 13C) 21(21 32B)"},
      // Level 2 without an open level-1 sequence gets a parent of its own.
      {"MT101", 2, {":20:A", ":21:R1", ":32B:X", ":21:R2", ":32B:Y", ":62F:Z"}, "20 21(21(21 32B) 21(21 32B)) 62F"},
      // In an MT940 a repetition right after the same field opens no new sequence.
      {"MT940", 1, {":20:A", ":21:R1", ":21:R2", ":32B:X", ":62F:Z"}, "20 21(21 21 32B) 62F"},
      {"MT101", 1, {":20:A", ":21:R1", ":21:R2", ":32B:X", ":62F:Z"}, "20 21(21) 21(21 32B) 62F"},
  };
  for (const Case& c : cases) {
    Harness h(Repeated(c.type, c.level));
    const SwiftParsedMessage m = h.Parse(c.lines);
    EXPECT_EQ(h.result, 0) << c.tree << ": " << m.errorText;
    EXPECT_EQ(m.loadError, 0) << m.errorText;
    EXPECT_EQ(Tree(m.items()), c.tree);
  }
}

}  // namespace

namespace {

// A repeated sequence (21, seq_start) that a 16R/16S sequence follows, and a
// 16R/16S sequence that holds one: neither a "start" nor an "end" row may drop
// the repeated sequence still open.
RuleSetBuilder RepeatedBesideDelimited() {
  RuleSetBuilder b("MT999");
  for (const char* tag : {"20", "21", "32B", "23B", "16R", "16S"}) b.Format(tag, {.regex = "^[A-Z0-9]+$"});
  b.Row({.id = 1, .tag = "20", .state = 0, .next = 1})
      .Row({.id = 2, .tag = "21", .state = 1, .next = 2, .marker = "seq_start", .level = 1})
      .Row({.id = 3, .tag = "32B", .state = 2, .next = 3, .level = 1})
      .Row({.id = 4, .tag = "21", .state = 3, .next = 2, .marker = "seq_start", .level = 1})
      .Row({.id = 5, .tag = "16R", .state = 3, .next = 4, .marker = "start", .level = 1, .contend = "C"})
      .Row({.id = 6, .tag = "23B", .state = 4, .next = 5, .level = 1})
      .Row({.id = 7, .tag = "16S", .state = 5, .next = 6, .marker = "end", .level = 1, .contend = "C"})
      // The second shape: D holds a repeated 21 sequence at level 2.
      .Row({.id = 10, .tag = "16R", .state = 0, .next = 10, .marker = "start", .level = 1, .contend = "D"})
      .Row({.id = 11, .tag = "21", .state = 10, .next = 11, .marker = "seq_start", .level = 2})
      .Row({.id = 12, .tag = "32B", .state = 11, .next = 12, .level = 2})
      .Row({.id = 13, .tag = "21", .state = 12, .next = 11, .marker = "seq_start", .level = 2})
      .Row({.id = 14, .tag = "16S", .state = 12, .next = 6, .marker = "end", .level = 1, .contend = "D"})
      .End(6);
  return b;
}

TEST(TextBlockParser, StartAndEndRowsKeepTheOpenRepeatedSequence) {
  struct Case {
    std::vector<std::string> lines;
    std::string tree;
  } cases[] = {
      {{":20:A", ":21:RONE", ":32B:X", ":21:RTWO", ":32B:Y", ":16R:C", ":23B:Z", ":16S:C"},
       "20 21(21 32B) 21(21 32B) C(16R 23B 16S)"},
      {{":16R:D", ":21:RONE", ":32B:X", ":21:RTWO", ":32B:Y", ":16S:D"}, "D(16R 21(21 32B) 21(21 32B) 16S)"},
  };
  for (const Case& c : cases) {
    Harness h(RepeatedBesideDelimited());
    const SwiftParsedMessage m = h.Parse(c.lines);
    EXPECT_EQ(h.result, 0) << m.errorText;
    EXPECT_EQ(m.loadError, 0) << m.errorText;
    EXPECT_EQ(Tree(m.items()), c.tree);
  }
}

}  // namespace
