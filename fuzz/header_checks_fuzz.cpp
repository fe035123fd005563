// Header values and block checks on arbitrary block texts: the input holds
// the basic header, application header, user header, text block and trailer
// (FuzzedDataProvider strings). Every check must return a verdict within its
// block, the recording must count the message at most once, and nothing may
// fail but a pattern evaluation (RegexError).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "app/AppLog.h"
#include "blocks/HeaderChecks.h"
#include "blocks/HeaderValues.h"
#include "blocks/LineChecks.h"
#include "blocks/MessageBlockChecks.h"
#include "parser/model/SwiftImport.h"
#include "parser/model/SwiftParsedMessage.h"
#include "rules/Regex.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckVerdict(const BlockCheckResult& result) {
  Check(result.error == 0 || result.error == 1);
  Check(result.error == 0 ? result.text.empty() : !result.text.empty());
  Check(result.position >= 0 && result.length >= 0);
}

void CheckLineEndVerdict(const std::string& text) {
  const LineEndCheckResult r = CheckLineEnds(text);
  if (r.error == 0) return;
  Check(r.position >= 0 && static_cast<std::size_t>(r.position) < text.size());
  const char c = text[static_cast<std::size_t>(r.position)];
  Check(c == '\r' || c == '\n');
  Check(r.column >= 0 && r.column <= r.position && r.lines >= 0);
  Check(2 * r.lines + r.column <= r.position);
}

void CheckCharacterSet(const std::string& block) {
  int feeds = -1;
  const int at = FindInvalidCharacter(block, &feeds);
  const std::size_t end = at < 0 ? block.size() : static_cast<std::size_t>(at);
  for (std::size_t i = 0; i < end; ++i) Check(IsSwiftCharacter(static_cast<unsigned char>(block[i])));
  if (at >= 0) Check(!IsSwiftCharacter(static_cast<unsigned char>(block[end])));
  Check(feeds >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  AppLog::SetFixedPath("/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  SwiftParsedMessage message;
  message.basicHeaderText = input.ConsumeRandomLengthString(256);
  message.applicationHeaderText = input.ConsumeRandomLengthString(256);
  message.userHeaderText = input.ConsumeRandomLengthString(1024);
  message.textBlockText = input.ConsumeRandomLengthString(4096);
  message.trailerText = input.ConsumeRemainingBytesAsString();
  try {
    CheckVerdict(CheckBasicHeader(message.basicHeaderText));
    CheckVerdict(CheckApplicationHeader(message.applicationHeaderText));
    CheckVerdict(CheckInputApplicationHeader(message.applicationHeaderText));
    CheckVerdict(CheckOutputApplicationHeader(message.applicationHeaderText));
    CheckVerdict(CheckUserHeader(message.userHeaderText));
    CheckLineEndVerdict(message.textBlockText);
    for (const std::string* block : {&message.basicHeaderText, &message.applicationHeaderText,
                                     &message.userHeaderText, &message.textBlockText, &message.trailerText}) {
      CheckCharacterSet(*block);
    }
    ExtractHeaderValues(message);
    Check(message.basicHeader.ltAddress.size() <= 12 && message.applicationHeader.mir.size() <= 22);

    BlockCheckSettings all;
    all.check_end_of_line = all.check_valid_chars = all.check_block_syntax = true;
    SwiftImport import;
    RunLineEndCheck(message, import, all);  // the driver then parses the text block
    RunBlockChecks(message, import, 1, all);
    Check(import.errorCount == (message.loadError == 1 ? 1 : 0));
    Check(import.logLines.size() == message.errors.size());
    Check(message.errors.size() <= 2);
  } catch (const RegexError&) {
    // A pattern that cannot be evaluated on this text is reported, not a fault.
  }
  return 0;
}
