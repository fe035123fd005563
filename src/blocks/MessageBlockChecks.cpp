#include "blocks/MessageBlockChecks.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "base/SettingsKeys.h"
#include "blocks/HeaderChecks.h"
#include "blocks/LineChecks.h"
#include "model/MessageError.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"

BlockCheckSettings BlockCheckSettings::FromSettings() {
  BlockCheckSettings s;
  s.check_end_of_line = settings::CheckEndOfLine();
  s.check_valid_chars = settings::CheckForValidChars();
  s.check_block_syntax = settings::CheckBlockSyntax();
  return s;
}

void RecordBlockError(SwiftParsedMessage& message, SwiftImport& import, const std::string& text, int line,
                      std::string source) {
  const bool was_rejected = message.loadError == 1;
  MessageError error;
  error.source = std::move(source);
  error.severity = 1;
  error.line = line;
  error.text = text;
  error.position = text;
  message.RecordError(std::move(error));
  import.logLines.push_back(text);
  if (!was_rejected) ++import.errorCount;
}

bool RunLineEndCheck(SwiftParsedMessage& message, SwiftImport& import, const BlockCheckSettings& settings) {
  if (!settings.check_end_of_line) return true;
  const LineEndCheckResult result = CheckLineEnds(message.TextBlockText());
  if (result.error == 0) return true;
  const auto line_start = static_cast<std::size_t>(result.position - result.column);
  RecordBlockError(message, import, result.text, result.lines,
                   std::string(message.TextBlockText().substr(line_start, static_cast<std::size_t>(result.column))));
  return false;
}

std::string CharacterSetError(const SwiftParsedMessage& message, int message_number, char* character) {
  for (int b = 0; b < SwiftParsedMessage::kBlockCount; ++b) {
    const std::string_view block = message.BlockText(SwiftParsedMessage::Block(b));
    const int position = FindInvalidCharacter(block);
    if (position < 0) continue;
    const char c = block[static_cast<std::size_t>(position)];
    if (character != nullptr) *character = c;
    // The character goes in as it is (a NUL byte included), as "%c" would.
    std::string text = "Message " + std::to_string(message_number) + ". Character ";
    text += c;
    text += " (at position " + std::to_string(position) +
            ") does not belong to SWIFT Character Set (X Character Set).";
    return text;
  }
  return std::string();
}

void RunBlockChecks(SwiftParsedMessage& message, SwiftImport& import, int message_number,
                    const BlockCheckSettings& settings) {
  if (settings.check_valid_chars) {
    char character = 0;
    const std::string text = CharacterSetError(message, message_number, &character);
    if (!text.empty()) RecordBlockError(message, import, text, -1, std::string(1, character));
  }
  if (message.loadError == 1) return;
  if (HasHeaderLineBreak(message.BasicHeaderText(), message.ApplicationHeaderText(), message.UserHeaderText())) {
    RecordBlockError(message, import, kLineBreakInHeaderText, 1, std::string(message.UserHeaderText()));
    return;
  }
  if (!settings.check_block_syntax) return;
  const std::pair<BlockCheckResult (*)(std::string_view), std::string_view> checks[] = {
      {&CheckBasicHeader, message.BasicHeaderText()},
      {&CheckApplicationHeader, message.ApplicationHeaderText()},
      {&CheckUserHeader, message.UserHeaderText()},
  };
  for (const auto& [check, block] : checks) {
    const BlockCheckResult result = check(block);
    if (!result.passed()) {
      RecordBlockError(message, import, result.text, 1, std::string(block));
      return;
    }
  }
}
