#include "blocks/BlockSplitter.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "blocks/BlockTransforms.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Character classes, in the column order of the transition table.
enum Class : unsigned char {
  kOpenBrace,
  kOne,
  kTwo,
  kThree,
  kFour,
  kFive,
  kColon,
  kCloseBrace,
  kHyphen,
  kOther
};

constexpr int kStates = 26;

// Next state by current state (rows) and character class (columns).
constexpr unsigned char kNext[kStates][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},            // 0 dead
    {2, 1, 1, 1, 1, 1, 1, 1, 1, 1},            // 1 outside a message
    {2, 3, 1, 11, 16, 1, 1, 1, 1, 1},          // 2 "{" outside
    {2, 1, 1, 1, 1, 1, 4, 1, 1, 1},            // 3 "{1"
    {4, 4, 4, 4, 4, 4, 4, 5, 4, 4},            // 4 in block 1
    {6, 5, 5, 5, 5, 5, 5, 5, 5, 5},            // 5 block 1 closed
    {6, 5, 7, 11, 16, 5, 5, 5, 5, 5},          // 6 "{" after block 1
    {6, 5, 5, 5, 5, 5, 8, 5, 5, 5},            // 7 "{2"
    {8, 8, 8, 8, 8, 8, 8, 9, 8, 8},            // 8 in block 2
    {10, 9, 9, 9, 9, 9, 9, 9, 9, 9},           // 9 block 2 closed
    {10, 9, 9, 11, 16, 9, 9, 9, 9, 9},         // 10 "{" after block 2
    {10, 9, 9, 9, 9, 9, 12, 9, 9, 9},          // 11 "{3"
    {13, 12, 12, 12, 12, 12, 12, 14, 12, 12},  // 12 in block 3
    {0, 13, 13, 13, 13, 13, 13, 12, 13, 13},   // 13 braces in block 3
    {15, 14, 14, 14, 14, 14, 14, 14, 14, 14},  // 14 block 3 closed
    {15, 14, 14, 14, 16, 14, 14, 14, 14, 14},  // 15 "{" after block 3
    {15, 14, 14, 14, 14, 14, 17, 14, 14, 14},  // 16 "{4"
    {18, 17, 17, 17, 17, 17, 17, 1, 19, 17},   // 17 in block 4
    {0, 18, 18, 18, 18, 18, 18, 17, 18, 18},   // 18 braces in block 4
    {18, 17, 17, 17, 17, 17, 17, 20, 19, 17},  // 19 "-" in block 4
    {21, 20, 20, 20, 20, 20, 20, 20, 20, 20},  // 20 block 4 closed by "-}"
    {21, 3, 6, 11, 16, 22, 17, 19, 18, 17},    // 21 "{" after block 4
    {21, 20, 20, 20, 20, 20, 23, 20, 20, 20},  // 22 "{5"
    {24, 23, 23, 23, 23, 23, 23, 25, 23, 23},  // 23 in block 5
    {0, 24, 24, 24, 24, 24, 24, 23, 24, 24},   // 24 braces in block 5
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},            // 25 block 5 closed
};

enum Action : unsigned char { kCollect, kOpen, kClose, kOutside };

constexpr std::array<Action, kStates> kActions = [] {
  std::array<Action, kStates> actions{};
  for (int s : {2, 6, 10, 15, 21}) actions[s] = kOpen;
  for (int s : {5, 9, 14, 20, 25}) actions[s] = kClose;
  actions[1] = kOutside;
  return actions;
}();

// The states inside a block, whose "}" closes it.
constexpr std::array<bool, kStates> kInsideBlock = [] {
  std::array<bool, kStates> inside{};
  for (int s : {4, 8, 12, 19, 23}) inside[s] = true;
  return inside;
}();

constexpr Class ClassOf(unsigned char c) {
  switch (c) {
    case '{':
      return kOpenBrace;
    case '1':
      return kOne;
    case '2':
      return kTwo;
    case '3':
      return kThree;
    case '4':
      return kFour;
    case '5':
      return kFive;
    case ':':
      return kColon;
    case '}':
      return kCloseBrace;
    case '-':
      return kHyphen;
    default:
      return kOther;
  }
}

constexpr std::array<Class, 256> kClasses = [] {
  std::array<Class, 256> classes{};
  for (int c = 0; c < 256; ++c) classes[c] = ClassOf(static_cast<unsigned char>(c));
  return classes;
}();

// Bytes that leave the state where it is with no effect but being collected:
// the splitter passes over runs of them at once. An opening state resets the
// buffer on every "{", so it has none; a closed-block state has stored its
// block already (the first byte after "-}" is handled apart, it completes
// the message).
constexpr auto kStay = [] {
  std::array<std::array<bool, 256>, kStates> stay{};
  for (int s = 0; s < kStates; ++s) {
    if (kActions[s] == kOpen) continue;
    for (int c = 0; c < 256; ++c) stay[s][c] = kNext[s][kClasses[c]] == s;
  }
  return stay;
}();

// The bytes that end a run, per state, when there are at most three of them
// (count 4: more; the table decides byte by byte).
struct StopSet {
  int count = 0;
  unsigned char chars[3] = {0, 0, 0};
};

constexpr auto kStops = [] {
  std::array<StopSet, kStates> stops{};
  for (int s = 0; s < kStates; ++s) {
    for (int c = 0; c < 256; ++c) {
      if (kStay[s][c]) continue;
      if (stops[s].count < 3) stops[s].chars[stops[s].count] = static_cast<unsigned char>(c);
      if (stops[s].count < 4) ++stops[s].count;
    }
    for (int i = stops[s].count; i > 0 && i < 3; ++i) stops[s].chars[i] = stops[s].chars[0];
  }
  return stops;
}();

// The end of the run of bytes from p on that stay in the state.
const unsigned char* SkipRun(int state, const unsigned char* p, const unsigned char* end) {
  const StopSet& stop = kStops[state];
  if (stop.count == 0) return end;
#if defined(__SSE2__)
  // Inside blocks runs are long (whole lines); 16 bytes at a time.
  if (stop.count <= 3) {
    const __m128i a = _mm_set1_epi8(static_cast<char>(stop.chars[0]));
    const __m128i b = _mm_set1_epi8(static_cast<char>(stop.chars[1]));
    const __m128i c = _mm_set1_epi8(static_cast<char>(stop.chars[2]));
    while (end - p >= 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i hit =
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
      const int mask = _mm_movemask_epi8(hit);
      if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
      p += 16;
    }
  }
#endif
  const auto& stay = kStay[state];
  while (p < end && stay[*p]) ++p;
  return p;
}

std::string Mid(std::string_view text, std::size_t start, std::size_t count) {
  if (start >= text.size()) return std::string();
  return std::string(text.substr(start, count));
}

}  // namespace

BlockSplitter::BlockSplitter(SwiftRawMessageList& list, const SplitOptions& options)
    : list_(list), texts_(list.texts()), options_(options) {
  if (options.replace) {
    replace_this_ = blocktransform::UnescapeLineEnds(options.replace_this);
    replace_by_ = blocktransform::UnescapeLineEnds(options.replace_by);
    replacing_ = !replace_this_.empty();
    if (blocktransform::IsFieldReplacement(replace_this_)) replace_tag_ = replace_this_.substr(3);
  }
}

BlockSplitter::Status BlockSplitter::Feed(const char* data, std::size_t size) {
  if (failed_) return Status::kNoValidMessage;
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  const auto* const end = p + size;
  while (p < end) {
    // The first byte after "-}" completes the message: never pass over it.
    if (!(state_ == 20 && current_ != nullptr && !complete_)) {
      const unsigned char* q = SkipRun(state_, p, end);
      if (q != p) {
        if (collecting_ && AppendRun(p, static_cast<std::size_t>(q - p)) != Status::kGoOn) {
          failed_ = true;
          return Status::kNoValidMessage;
        }
        offset_ += q - p;
        p = q;
        if (p == end) break;
      }
    }
    ++offset_;
    const Status status = Step(*p);
    if (pushback_) {
      // The closing brace of a trailer is read a second time.
      pushback_ = false;
      --offset_;
    } else {
      ++p;
    }
    if (status != Status::kGoOn) {
      if (status == Status::kNoValidMessage) failed_ = true;
      return status;
    }
  }
  return Status::kGoOn;
}

BlockSplitter::Status BlockSplitter::AppendRun(const unsigned char* data, std::size_t size) {
  if (texts_.PendingSize() + size > kBlockBufferSize) return Status::kNoValidMessage;
  texts_.Append(reinterpret_cast<const char*>(data), size);
  return Status::kGoOn;
}

BlockSplitter::Status BlockSplitter::Step(unsigned char c) {
  const int previous = state_;
  const int next = kNext[previous][kClasses[c]];
  if (previous >= 20 && next <= 20 && current_ != nullptr && !complete_) CompleteMessage();
  // At the limit, reading goes on only as long as a trailer block can still
  // follow the last message.
  if (limit_reached_ && next < 20) return Status::kLimitReached;
  state_ = next;
  switch (kActions[next]) {
    case kOpen:
      texts_.Begin();
      texts_.Append('{');
      collecting_ = true;
      stored_ = false;
      brace_offset_ = offset_;
      return Status::kGoOn;
    case kClose:
      if (stored_) return Status::kGoOn;
      stored_ = true;
      collecting_ = false;
      if (!kInsideBlock[previous]) {
        // "{" (and maybe a block number) that went on into no block: there
        // is no block to store.
        texts_.Abandon();
        return Status::kGoOn;
      }
      if (texts_.PendingSize() >= kBlockBufferSize) return Status::kNoValidMessage;
      texts_.Append('}');
      if (const Status status = StoreBlock(next); status != Status::kGoOn) return status;
      if (next == 25) pushback_ = true;
      return Status::kGoOn;
    case kOutside:
      // Text between messages is skipped, not collected.
      collecting_ = false;
      texts_.Abandon();
      return Status::kGoOn;
    case kCollect:
      if (collecting_) {
        if (texts_.PendingSize() >= kBlockBufferSize) return Status::kNoValidMessage;
        texts_.Append(static_cast<char>(c));
      }
      return Status::kGoOn;
  }
  return Status::kGoOn;
}

BlockSplitter::Status BlockSplitter::StoreBlock(int state) {
  if (state == 5) {
    if (current_ != nullptr && !committed_) DropCurrent();
    work_mark_ = texts_.Top();
    const std::string_view block = texts_.Commit();
    work_ = SwiftRawMessage();
    work_.basicHeaderBlock = block;
    work_.startOffset = brace_offset_;
    work_.ltIdentifier = Mid(block, 6, 12);
    current_ = &work_;
    committed_ = complete_ = dropped_ = false;
    return Status::kGoOn;
  }
  if (current_ == nullptr) {
    texts_.Abandon();
    // The blocks of a message the type filter dropped go with it.
    return dropped_ ? Status::kGoOn : Status::kNoValidMessage;
  }
  const std::string_view block = texts_.Commit();
  SwiftRawMessage& message = *current_;
  switch (state) {
    case 9:
      message.applicationHeaderBlock = block;
      if (block.size() > 3 && (block[3] == 'I' || block[3] == 'O')) {
        const bool input = block[3] == 'I';
        message.messageType = Mid(block, 4, 3);
        message.correspondentAddress = input ? Mid(block, 7, 12) : Mid(block, 17, 12);
        message.inputDate = input ? std::string() : Mid(block, 11, 6);
      }
      break;
    case 14:
      message.userHeaderBlock = block;
      break;
    case 20:
      message.textBlock = block;
      message.textEndOffset = offset_;
      break;
    case 25:
      message.trailerBlock = block;
      message.trailerEndOffset = offset_;
      if (complete_) {
        message.length = message.trailerEndOffset - message.startOffset;
        std::string replaced;
        if (replacing_ && blocktransform::ReplaceAll(block, replace_this_, replace_by_, &replaced)) {
          message.trailerBlock = Keep(replaced);
        }
      }
      break;
    default:
      break;
  }
  return Status::kGoOn;
}

void BlockSplitter::CompleteMessage() {
  complete_ = true;
  SwiftRawMessage& message = work_;
  message.length =
      (message.trailerBlock ? message.trailerEndOffset : message.textEndOffset) - message.startOffset;
  if (replacing_) ApplyReplacement(message);
  if (options_.remove_wrapper && blocktransform::IsWrapperType(message.messageType)) RemoveWrapper(message);
  const auto& filter = options_.type_filter;
  if (!filter.empty() && std::find(filter.begin(), filter.end(), message.messageType) == filter.end()) {
    DropCurrent();
    dropped_ = true;
    return;
  }
  current_ = &list_.Append(std::move(message));
  committed_ = true;
  if (options_.max_messages > 0 && list_.count() >= options_.max_messages) limit_reached_ = true;
}

void BlockSplitter::ApplyReplacement(SwiftRawMessage& message) {
  std::string replaced;
  for (auto* block : {&message.basicHeaderBlock, &message.applicationHeaderBlock, &message.userHeaderBlock,
                      &message.trailerBlock}) {
    if (*block && blocktransform::ReplaceAll(**block, replace_this_, replace_by_, &replaced)) {
      *block = Keep(replaced);
    }
  }
  if (!message.textBlock) return;
  const bool changed =
      replace_tag_.empty()
          ? blocktransform::ReplaceAll(*message.textBlock, replace_this_, replace_by_, &replaced)
          : blocktransform::ReplaceField(*message.textBlock, replace_tag_, replace_by_, &replaced);
  if (changed) message.textBlock = Keep(replaced);
}

void BlockSplitter::RemoveWrapper(SwiftRawMessage& message) {
  std::string type;
  if (!message.textBlock || !blocktransform::WrappedMessageType(*message.textBlock, &type)) return;
  message.messageType = type;
  if (message.applicationHeaderBlock && message.applicationHeaderBlock->size() >= 7) {
    std::string header(*message.applicationHeaderBlock);
    header.replace(4, 3, type);
    message.applicationHeaderBlock = Keep(header);
  }
  std::string unwrapped;
  if (blocktransform::RemoveWrapperFields(*message.textBlock, &unwrapped)) {
    message.textBlock = Keep(unwrapped);
  }
}

void BlockSplitter::DropCurrent() {
  texts_.Rollback(work_mark_);
  work_ = SwiftRawMessage();
  current_ = nullptr;
}

std::string_view BlockSplitter::Keep(std::string_view text) { return texts_.Store(text); }

BlockSplitter::Status BlockSplitter::Finish() {
  if (failed_) return Status::kNoValidMessage;
  if (current_ != nullptr && !complete_ && !limit_reached_) {
    if (state_ == 20 || state_ == 25) {
      CompleteMessage();
    } else {
      DropCurrent();
    }
  }
  texts_.Abandon();
  return limit_reached_ ? Status::kLimitReached : Status::kGoOn;
}
