// Header values and block checks on arbitrary block texts: the input holds
// the basic header, application header, user header, text block and trailer
// (FuzzedDataProvider strings). Every check must return a verdict within its
// block, the recording must count the message at most once, and nothing may
// fail but a pattern evaluation (RegexError).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzScratch.h"
#include "blocks/HeaderChecks.h"
#include "model/HeaderValues.h"
#include "blocks/LineChecks.h"
#include "blocks/MessageBlockChecks.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "base/Regex.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckVerdict(const BlockCheckResult& result) {
  Check(result.error == 0 || result.error == 1);
  Check(result.error == 0 ? result.text.empty() : !result.text.empty());
  Check(result.position >= 0 && result.length >= 0);
}

void CheckLineEndVerdict(std::string_view text) {
  const LineEndCheckResult r = CheckLineEnds(text);
  if (r.error == 0) return;
  Check(r.position >= 0 && static_cast<std::size_t>(r.position) < text.size());
  const char c = text[static_cast<std::size_t>(r.position)];
  Check(c == '\r' || c == '\n');
  Check(r.column >= 0 && r.column <= r.position && r.lines >= 0);
  Check(2 * r.lines + r.column <= r.position);
}

void CheckCharacterSet(std::string_view block) {
  int feeds = -1;
  const int at = FindInvalidCharacter(block, &feeds);
  const std::size_t end = at < 0 ? block.size() : static_cast<std::size_t>(at);
  for (std::size_t i = 0; i < end; ++i) Check(IsSwiftCharacter(static_cast<unsigned char>(block[i])));
  if (at >= 0) Check(!IsSwiftCharacter(static_cast<unsigned char>(block[end])));
  Check(feeds >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("header_checks_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  SwiftParsedMessage message;
  const std::string basic = input.ConsumeRandomLengthString(256);
  const std::string application = input.ConsumeRandomLengthString(256);
  const std::string user = input.ConsumeRandomLengthString(1024);
  const std::string text = input.ConsumeRandomLengthString(4096);
  const std::string trailer = input.ConsumeRemainingBytesAsString();
  message.SetBlockTexts(basic, application, user, text, trailer);
  Check(message.BasicHeaderText() == basic && message.ApplicationHeaderText() == application &&
        message.UserHeaderText() == user && message.TextBlockText() == text && message.TrailerText() == trailer);
  try {
    CheckVerdict(CheckBasicHeader(message.BasicHeaderText()));
    CheckVerdict(CheckApplicationHeader(message.ApplicationHeaderText()));
    CheckVerdict(CheckInputApplicationHeader(message.ApplicationHeaderText()));
    CheckVerdict(CheckOutputApplicationHeader(message.ApplicationHeaderText()));
    CheckVerdict(CheckUserHeader(message.UserHeaderText()));
    CheckLineEndVerdict(message.TextBlockText());
    for (int block = 0; block < SwiftParsedMessage::kBlockCount; ++block) {
      CheckCharacterSet(message.BlockText(static_cast<SwiftParsedMessage::Block>(block)));
    }
    Check(message.BasicHeader().ltAddress.size() <= 12 && message.ApplicationHeader().mir.size() <= 22);
    // Tagged values are pieces of their block.
    Check(user.find(message.UserHeader().messageUserReference) != std::string::npos);
    Check(trailer.find(message.Trailer().chk) != std::string::npos);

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
