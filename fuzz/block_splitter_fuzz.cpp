// Block splitter: arbitrary bytes, with options chosen by the first byte (type
// filter, message limit, plain or field replacement, wrapper removal). The
// bytes are split at once and again fed in pieces whose sizes come from the
// input, with hand-overs of the final records at points that come from the
// input too; both must give the same records in the same order. Every result
// must be 0 or -1, and every record must be well-formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

// Everything of a record but its number.
std::string Fingerprint(const SwiftRawMessage& m) {
  std::string out = m.messageType + '|' + m.ltIdentifier + '|' + m.correspondentAddress + '|' + m.inputDate +
                    '|' + std::to_string(m.startOffset) + '|' + std::to_string(m.textEndOffset) + '|' +
                    std::to_string(m.trailerEndOffset) + '|' + std::to_string(m.length) + '|';
  for (const auto* block :
       {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock, &m.textBlock, &m.trailerBlock}) {
    out += *block ? std::string(**block) : std::string("<absent>");
    out += '|';
  }
  if (m.broken) {
    out += "broken|" + m.brokenReason + '|' + std::to_string(m.pieceOffset) + '|' + std::string(m.pieceText) +
           '|' + (m.pieceTruncated ? "1" : "0");
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void CheckList(const SwiftRawMessageList& list, const SplitOptions& options, std::string_view bytes,
               std::vector<std::string>* fingerprints) {
  int number = 0;
  int messages = 0;
  std::int64_t previous_piece = -1;
  for (const SwiftRawMessage& m : list) {
    Check(m.number == number++);
    fingerprints->push_back(Fingerprint(m));
    if (m.broken) {
      // A piece is the raw bytes from its "{", in file order, trimmed.
      Check(m.pieceOffset > previous_piece);
      previous_piece = m.pieceOffset;
      Check(static_cast<std::size_t>(m.pieceOffset) < bytes.size() && bytes[m.pieceOffset] == '{');
      Check(bytes.substr(m.pieceOffset, m.pieceText.size()) == m.pieceText);
      Check(m.pieceText.size() <= SwiftRawMessage::kPieceTextLimit);
      Check(m.pieceTruncated || m.pieceText.empty() || !IsBlank(m.pieceText.back()));
      Check(!m.brokenReason.empty());
      continue;
    }
    ++messages;
    Check(m.basicHeaderBlock.has_value() && m.textBlock.has_value());
    Check(m.startOffset >= 1 && m.length > 0);
    Check(static_cast<std::size_t>(m.startOffset + m.length) <= bytes.size());
    if (!options.replace) {
      Check(m.basicHeaderBlock->substr(0, 3) == "{1:" && m.basicHeaderBlock->back() == '}');
      // The wrapper removal cuts from the first ":20:", which may be the one
      // in "{4:20:".
      const std::size_t head = options.remove_wrapper ? 2 : 3;
      Check(m.textBlock->substr(0, head) == std::string_view("{4:", head) &&
            m.textBlock->substr(m.textBlock->size() - 2) == "-}");
      if (m.trailerBlock) Check(m.trailerBlock->substr(0, 3) == "{5:" && m.trailerBlock->back() == '}');
      for (const auto* block : {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock,
                                &m.textBlock, &m.trailerBlock}) {
        Check(!*block || (*block)->size() <= BlockSplitter::kBlockBufferSize);
      }
    }
  }
  Check(number == list.count());
  if (options.max_messages > 0) Check(messages <= options.max_messages);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  AppLog::SetFixedPath("/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const SplitOptions options = OptionsFrom(data[0]);
  const std::size_t piece = 1 + data[1] % 61;
  const std::size_t take_every = 1 + data[2] % 7;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);

  SwiftRawMessageList whole;
  const int result = BlockParser().ReadSwiftText(bytes, whole, options);
  Check(result == 0 || result == -1);
  std::vector<std::string> expected;
  CheckList(whole, options, bytes, &expected);

  SwiftRawMessageList working;
  SwiftRawMessageList out;
  std::vector<std::string> got;
  BlockSplitter splitter(working, options);
  auto take = [&] {
    const std::size_t final_count = splitter.FinalCount();
    splitter.TakeFinal(out);
    Check(static_cast<std::size_t>(out.count()) == final_count);
    int number = 0;
    for (const SwiftRawMessage& m : out) {
      Check(m.number == number++);
      got.push_back(Fingerprint(m));
    }
  };
  std::size_t fed = 0;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    const std::size_t n = bytes.size() - at < piece ? bytes.size() - at : piece;
    if (splitter.Feed(bytes.data() + at, n) != BlockSplitter::Status::kGoOn) break;
    if (++fed % take_every == 0) take();
  }
  const BlockSplitter::Status status = splitter.Finish();
  take();
  Check((status == BlockSplitter::Status::kNoValidMessage) == (result == -1));
  Check(got == expected);
  return 0;
}
