/*
 * Tests the message-level checks that record faults on a SwiftParsedMessage and count faulty
 * messages in a SwiftImport. As the tests show, RecordBlockError appends an entry, makes it the
 * current error and adds a log line, but raises the import's error count only once per message.
 * RunLineEndCheck and RunBlockChecks run the checks that BlockCheckSettings switches on.
 * FromSettings reads those flags from the "PARSER" section of the settings store.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/SettingsStore.h"
#include "blocks/MessageBlockChecks.h"
#include "blocks/SwiftSamples.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"

namespace {

// A message with well-formed blocks, so that each test changes just the block it needs.
SwiftParsedMessage Message(const std::string& text_block = samples::Text(":20:X\r\n")) {
  SwiftParsedMessage m;
  m.SetBlockTexts(samples::Basic(), samples::Input("103"), "{3:{108:REF}}", text_block, samples::Trailer());
  return m;
}

BlockCheckSettings AllOn() {
  BlockCheckSettings s;
  // A default-constructed BlockCheckSettings has all three flags off, as the tests below rely on.
  s.check_end_of_line = s.check_valid_chars = s.check_block_syntax = true;
  return s;
}

// "line|source|text" of the message's current error, "" when it has none.
std::string CurrentError(const SwiftParsedMessage& m) {
  // loadError 0 means the message has no current error.
  if (m.loadError == 0) return "";
  return std::to_string(m.errorLine) + "|" + m.errorSource + "|" + m.errorText;
}

TEST(MessageBlockChecks, RecordingMakesTheErrorCurrentAndCountsTheMessageOnce) {
  SwiftImport import;
  SwiftParsedMessage m = Message();
  RecordBlockError(m, import, "First.", 4, "src1");
  // Line -1 and the source "&" are stored as given. The second call replaces the current error but
  // keeps the first one in the list.
  RecordBlockError(m, import, "Second.", -1, "&");
  EXPECT_EQ(m.loadError, 1);
  EXPECT_EQ(CurrentError(m), "-1|&|Second.");
  // errorPosition carries the text of the latest error.
  EXPECT_EQ(m.errorPosition, "Second.");
  ASSERT_EQ(m.errors.size(), 2u);
  EXPECT_EQ(m.errors[0].severity, 1);
  EXPECT_EQ(m.errors[0].position, "First.");
  EXPECT_EQ(import.logLines, (std::vector<std::string>{"First.", "Second."}));
  // Two errors on one message raise the count by one only.
  EXPECT_EQ(import.errorCount, 1);
}

TEST(MessageBlockChecks, LineEndCheck) {
  SwiftImport import;
  SwiftParsedMessage good = Message();
  EXPECT_TRUE(RunLineEndCheck(good, import, AllOn()));

  // A lone <Lf> ends the second line of the text block, ":21:ABC", which becomes the error's line
  // and source.
  SwiftParsedMessage lf = Message("{4:\r\n:20:X\r\n:21:ABC\n-}");
  EXPECT_TRUE(RunLineEndCheck(lf, import, BlockCheckSettings()));  // switched off
  EXPECT_EQ(lf.loadError, 0);
  // A false return tells the caller that a line-end fault was recorded.
  EXPECT_FALSE(RunLineEndCheck(lf, import, AllOn()));
  EXPECT_EQ(CurrentError(lf), "2|:21:ABC|Line ends with <Lf>. Line must end with <Cr><Lf>.");
  EXPECT_EQ(import.errorCount, 1);
}

TEST(MessageBlockChecks, CharacterSetCheckReportsTheFirstBlockWithAFault) {
  SwiftImport import;
  SwiftParsedMessage m = Message(samples::Text(":20:A&B\r\n"));
  m.SetBlockText(SwiftParsedMessage::kTrailer, "{5:{CHK:@}}");
  // The message number 3 goes into the error text. The '&' is found at offset 10 of the text block
  // and is reported with line -1 and the character as source. The trailer's '@' is not reported,
  // because only the first faulty block is.
  RunBlockChecks(m, import, 3, AllOn());
  EXPECT_EQ(CurrentError(m),
            "-1|&|Message 3. Character & (at position 10) does not belong to SWIFT Character Set (X "
            "Character Set).");
  ASSERT_EQ(m.errors.size(), 1u);  // the header checks do not run on a rejected message

  SwiftParsedMessage trailer_only = Message();
  trailer_only.SetBlockText(SwiftParsedMessage::kTrailer, "{5:{CHK:@}}");
  RunBlockChecks(trailer_only, import, 4, AllOn());
  EXPECT_EQ(trailer_only.errorSource, "@");
  // Position 8 is the offset of '@' within "{5:{CHK:@}}".
  EXPECT_EQ(trailer_only.errorText.substr(0, 42), "Message 4. Character @ (at position 8) doe");

  SwiftParsedMessage off = Message(samples::Text(":20:A&B\r\n"));
  BlockCheckSettings no_chars = AllOn();
  no_chars.check_valid_chars = false;
  RunBlockChecks(off, import, 1, no_chars);
  EXPECT_EQ(off.loadError, 0);
}

TEST(MessageBlockChecks, LineBreakCheckIsAlwaysOn) {
  SwiftImport import;
  SwiftParsedMessage m = Message();
  // The expected source is the user header's text even though the \r\n sits in the application
  // header, and this check runs with every flag off.
  m.SetBlockText(SwiftParsedMessage::kApplicationHeader, "{2:I103BANKDEFFXXXXN\r\n}");
  RunBlockChecks(m, import, 1, BlockCheckSettings());
  EXPECT_EQ(CurrentError(m),
            "1|{3:{108:REF}}|Line break in 'Basic Header Block', 'Application Header Block' or "
            "'User Header Block' not allowed.");
}

TEST(MessageBlockChecks, HeaderSyntaxChecksStopAtTheFirstFault) {
  SwiftImport import;
  SwiftParsedMessage m = Message();
  // The receiver's address has 'A' where the check requires 'X'. The user header set next is also
  // one the checks reject, as the second message below shows.
  m.SetBlockText(SwiftParsedMessage::kApplicationHeader, "{2:I103BANKDEFFAXXXN}");
  m.SetBlockText(SwiftParsedMessage::kUserHeader, "{3:{108:A}{103:B}}");
  RunBlockChecks(m, import, 1, BlockCheckSettings());  // syntax checks off
  EXPECT_EQ(m.loadError, 0);
  RunBlockChecks(m, import, 1, AllOn());
  EXPECT_EQ(CurrentError(m),
            "1|{2:I103BANKDEFFAXXXN}|Format error in Application Header: Receiver's Address "
            "must have LT Code of 'X'.");
  // Only the first fault is recorded; the user header fault is not reached.
  EXPECT_EQ(m.errors.size(), 1u);

  SwiftParsedMessage user = Message();
  user.SetBlockText(SwiftParsedMessage::kUserHeader, "{3:{108:A}{103:B}}");
  RunBlockChecks(user, import, 1, AllOn());
  EXPECT_EQ(user.errorSource, "{3:{108:A}{103:B}}");
  EXPECT_EQ(user.errorLine, 1);

  SwiftParsedMessage good = Message();
  RunBlockChecks(good, import, 1, AllOn());
  EXPECT_EQ(good.loadError, 0);
  // The import is shared: m and user count once each, and good adds nothing.
  EXPECT_EQ(import.errorCount, 2);
}

// The driver's order: a message with a line-end fault is not parsed, but the
// character set check still runs; the message counts once.
TEST(MessageBlockChecks, LineEndAndCharacterFaultsCountOnce) {
  SwiftImport import;
  // The text holds both a lone <Lf> and an '&', so both checks find a fault.
  SwiftParsedMessage m = Message("{4:\r\n:20:A&B\n-}");
  EXPECT_FALSE(RunLineEndCheck(m, import, AllOn()));
  RunBlockChecks(m, import, 1, AllOn());
  EXPECT_EQ(m.errors.size(), 2u);
  EXPECT_EQ(import.logLines.size(), 2u);
  // Two errors and two log lines, but the message is counted once.
  EXPECT_EQ(import.errorCount, 1);
}

TEST(MessageBlockChecks, SettingsAreReadFromTheStore) {
  SettingsStore& store = SettingsStore::Instance();
  store.SetString("PARSER", "CheckEndOfLine", "1");
  store.SetString("PARSER", "CheckForValidChars", "yes");
  store.SetString("PARSER", "CheckBlockSyntax", "1");
  const BlockCheckSettings s = BlockCheckSettings::FromSettings();
  EXPECT_TRUE(s.check_end_of_line);
  // Only the exact value "1" switches a check on, so "yes" reads as off.
  EXPECT_FALSE(s.check_valid_chars);  // on only for "1"
  EXPECT_TRUE(s.check_block_syntax);
  store.Remove("PARSER", "CheckEndOfLine");
  // A removed key also reads as off.
  EXPECT_FALSE(BlockCheckSettings::FromSettings().check_end_of_line);
}

}  // namespace
