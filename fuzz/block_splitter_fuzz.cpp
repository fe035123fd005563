// Block splitter: arbitrary bytes, with options chosen by the first byte (type
// filter, message limit, plain or field replacement, wrapper removal). The
// bytes are split at once and again fed in pieces whose sizes come from the
// input; both must give the same list. Every result must be 0 or -1, and
// every listed message must be well-formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/AppLog.h"
#include "blocks/BlockParser.h"
#include "blocks/BlockSplitter.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

SplitOptions OptionsFrom(std::uint8_t choice) {
  SplitOptions options;
  options.remove_wrapper = (choice & 1) != 0;
  if (choice & 2) options.type_filter = {"515", "103"};
  if (choice & 4) options.max_messages = 1 + (choice >> 6);
  switch ((choice >> 3) & 3) {
    case 1:
      options.replace = true;
      options.replace_this = "\\r\\n";
      options.replace_by = "\\n";
      break;
    case 2:
      options.replace = true;
      options.replace_this = "TAG:20:";
      options.replace_by = ":20:NEW\\r\\n";
      break;
    case 3:
      options.replace = true;
      options.replace_this = "-}";
      options.replace_by = "";
      break;
    default:
      break;
  }
  return options;
}

std::string Fingerprint(const SwiftRawMessageList& list) {
  std::string out;
  for (const SwiftRawMessage& m : list) {
    out += std::to_string(m.number) + '|' + m.messageType + '|' + std::to_string(m.startOffset) + '|' +
           std::to_string(m.length) + '|';
    for (const auto* block : {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock,
                              &m.textBlock, &m.trailerBlock}) {
      out += *block ? std::string(**block) : std::string("<absent>");
      out += '|';
    }
  }
  return out;
}

void CheckList(const SwiftRawMessageList& list, const SplitOptions& options, std::size_t size) {
  int number = 0;
  for (const SwiftRawMessage& m : list) {
    Check(m.number == number++);
    Check(m.basicHeaderBlock.has_value() && m.textBlock.has_value());
    Check(m.startOffset >= 1 && m.length > 0);
    Check(static_cast<std::size_t>(m.startOffset + m.length) <= size);
    if (!options.replace) {
      Check(m.basicHeaderBlock->substr(0, 3) == "{1:" && m.basicHeaderBlock->back() == '}');
      // A text block ends with "-}"; one that follows a complete message
      // without "{4:" (the table's header-less block, e.g. "{}}") with "}".
      Check(m.textBlock->size() >= 3 && m.textBlock->back() == '}');
      if (m.textBlock->substr(0, 3) == "{4:") Check(m.textBlock->substr(m.textBlock->size() - 2) == "-}");
      for (const auto* block : {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock,
                                &m.textBlock, &m.trailerBlock}) {
        Check(!*block || (*block)->size() <= BlockSplitter::kBlockBufferSize);
      }
    }
  }
  Check(number == list.count());
  if (options.max_messages > 0) Check(list.count() <= options.max_messages);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  AppLog::SetFixedPath("/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const SplitOptions options = OptionsFrom(data[0]);
  const std::size_t piece = 1 + data[1] % 61;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  SwiftRawMessageList whole;
  const int result = BlockParser().ReadSwiftText(bytes, whole, options);
  Check(result == 0 || result == -1);
  CheckList(whole, options, bytes.size());

  SwiftRawMessageList pieces;
  BlockSplitter::Status status = BlockSplitter::Status::kGoOn;
  {
    BlockSplitter splitter(pieces, options);
    for (std::size_t at = 0; at < bytes.size() && status == BlockSplitter::Status::kGoOn; at += piece) {
      const std::size_t n = bytes.size() - at < piece ? bytes.size() - at : piece;
      status = splitter.Feed(bytes.data() + at, n);
    }
    if (status != BlockSplitter::Status::kNoValidMessage) status = splitter.Finish();
  }
  Check((status == BlockSplitter::Status::kNoValidMessage) == (result == -1));
  Check(Fingerprint(whole) == Fingerprint(pieces));
  return 0;
}
