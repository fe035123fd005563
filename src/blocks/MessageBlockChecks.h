// The block checks of one parsed message in the parse driver's order, and the
// recording of their errors.
//
// Per message the driver calls RunLineEndCheck, parses the text block when the
// message has no error, then calls RunBlockChecks. The settings are read once
// (BlockCheckSettings::FromSettings, when the parser is created).
//
// Recording (RecordBlockError): the error becomes the message's current error
// (error text and position text both the check's text, severity 1, so the
// message is rejected), with the given error line and offending text; the
// text is appended to the import's log lines; the import's errorCount grows
// by one when the message was not rejected before, so a message counts once
// however many errors it collects.
//
// A failing pattern is shown and its RegexError raised; nothing else throws.
#pragma once

#include <string>

class SwiftImport;
class SwiftParsedMessage;

struct BlockCheckSettings {
  bool check_end_of_line = false;   // PARSER CheckEndOfLine
  bool check_valid_chars = false;   // PARSER CheckForValidChars
  bool check_block_syntax = false;  // PARSER CheckBlockSyntax

  static BlockCheckSettings FromSettings();
};

void RecordBlockError(SwiftParsedMessage& message, SwiftImport& import, const std::string& text, int line,
                      std::string source);

// The line-end check of the text block, when switched on. Error line: the
// complete lines before the fault; offending text: its line up to the fault.
// False when the message was rejected (its text block is then not parsed).
bool RunLineEndCheck(SwiftParsedMessage& message, SwiftImport& import, const BlockCheckSettings& settings);

// After the text block parse: the character set check when switched on
// (error line -1, offending text the character; the message number counts
// from 1), then, while the message has no error, the line-break check of the
// header blocks (error line 1, offending text the user header block) and,
// when switched on, the basic, application and user header checks (error
// line 1, offending text the checked block).
void RunBlockChecks(SwiftParsedMessage& message, SwiftImport& import, int message_number,
                    const BlockCheckSettings& settings);

// The character set check over the basic header, application header, user
// header and text block, then the trailer; "" when all characters are allowed,
// else the error text, with the character in *character.
std::string CharacterSetError(const SwiftParsedMessage& message, int message_number, char* character);
