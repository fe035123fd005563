#include "blocks/BlockSplitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "blocks/BlockTransforms.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool HasNonBlank(const char* p, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (!IsBlank(p[i])) return true;
  }
  return false;
}

// The first of the stop bytes a, b, c at or after p (end when none). Inside
// blocks runs are long (whole lines): 16 bytes at a time.
const char* FindAny(const char* p, const char* end, char a, char b, char c) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && *p != a && *p != b && *p != c) ++p;
  return p;
}

const char* FindOpenBrace(const char* p, const char* end) {
  const void* hit = std::memchr(p, '{', static_cast<std::size_t>(end - p));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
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
  if (stopped_) return Status::kLimitReached;
  if (finished_) return final_status_;
  chunk_ = data;
  chunk_start_ = offset_;
  if (!nonblank_) nonblank_ = HasNonBlank(data, size);
  const char* p = data;
  const char* const end = data + size;
  while (p < end) {
    // Pass over the bytes that change nothing but where they are collected.
    const char* q = p;
    switch (state_) {
      case State::kSeek:
      case State::kGap:
      case State::kTail:
        q = FindOpenBrace(p, end);
        break;
      case State::kBlock:
        q = block_ == 4 && depth_ == 0 ? FindAny(p, end, '{', '}', '-') : FindAny(p, end, '{', '}', '}');
        if (q != p) {
          hyphen_ = false;
          std::size_t taken = 0;
          if (!CollectRun(p, static_cast<std::size_t>(q - p), offset_, &taken)) q = p + taken;
        }
        break;
      default:
        break;
    }
    offset_ += q - p;
    p = q;
    if (p == end) break;
    Step(static_cast<unsigned char>(*p), offset_);
    ++offset_;
    ++p;
    if (stopped_) break;
  }
  if (!stopped_) {
    const bool holding = state_ == State::kBrace || state_ == State::kBraceDigit ||
                         state_ == State::kBlockBrace || state_ == State::kBlockBrace1;
    FlushRaw(holding ? brace_pos_ : offset_);
  }
  chunk_ = nullptr;
  chunk_start_ = offset_;
  return stopped_ ? Status::kLimitReached : Status::kGoOn;
}

void BlockSplitter::Step(unsigned char c, std::int64_t pos) {
  for (;;) {
    switch (state_) {
      case State::kSeek:
      case State::kGap:
      case State::kTail:
        if (c == '{') {
          context_ = state_;
          state_ = State::kBrace;
          brace_pos_ = pos;
        }
        return;
      case State::kBrace:
        if (c >= '1' && c <= '5') {
          digit_ = c - '0';
          state_ = State::kBraceDigit;
          return;
        }
        ReleaseHeld();
        state_ = context_;
        continue;
      case State::kBraceDigit:
        if (c == ':') {
          OpenBlock(digit_, pos);
          return;
        }
        ReleaseHeld();
        state_ = context_;
        continue;
      case State::kBlock:
        if (InBlockByte(c, pos)) return;
        continue;  // the block broke: the byte is read again outside it
      case State::kBlockBrace:
        if (c == '1') {
          // Collected unchecked: the limit is checked once it is known not
          // to start a message.
          texts_.Append('1');
          state_ = State::kBlockBrace1;
          return;
        }
        ReleaseHeld();
        if (ApplyBlockBrace(pos)) state_ = State::kBlock;
        continue;
      case State::kBlockBrace1:
        if (c == ':') {
          StartMessage(pos);
          return;
        }
        ReleaseHeld();
        if (ApplyBlockBrace(pos)) state_ = State::kBlock;
        continue;
    }
  }
}

bool BlockSplitter::InBlockByte(unsigned char c, std::int64_t pos) {
  switch (c) {
    case '{':
      if (!Collect(c, pos)) return false;
      brace_pos_ = pos;
      state_ = State::kBlockBrace;
      return true;
    case '}':
      if (depth_ > 0) {
        depth_ = 0;
        hyphen_ = false;
        return Collect(c, pos);
      }
      if (block_ == 4 && !hyphen_) {
        Break(brokenreason::kStrayClosingBrace, pos);
        return false;
      }
      if (!Collect(c, pos)) return false;
      CloseBlock(pos);
      return true;
    case '-':
      if (!Collect(c, pos)) return false;
      hyphen_ = block_ == 4 && depth_ == 0;
      return true;
    default:
      hyphen_ = false;
      return Collect(c, pos);
  }
}

bool BlockSplitter::Collect(unsigned char c, std::int64_t pos) {
  if (texts_.PendingSize() >= kBlockBufferSize) {
    Break(brokenreason::kBlockTooLong, pos);
    return false;
  }
  texts_.Append(static_cast<char>(c));
  return true;
}

bool BlockSplitter::CollectRun(const char* data, std::size_t size, std::int64_t pos, std::size_t* taken) {
  const std::size_t room = kBlockBufferSize - std::min(kBlockBufferSize, texts_.PendingSize());
  *taken = std::min(size, room);
  texts_.Append(data, *taken);
  if (size <= room) return true;
  Break(brokenreason::kBlockTooLong, pos + static_cast<std::int64_t>(room));
  return false;
}

// The "{" before pos turned out not to start a message: it opens a brace
// pair in blocks 3 to 5 and is plain text in blocks 1 and 2.
bool BlockSplitter::ApplyBlockBrace(std::int64_t pos) {
  hyphen_ = false;
  if (block_ >= 3) {
    if (depth_ > 0) {
      Break(brokenreason::kNestedBraces, pos);
      return false;
    }
    depth_ = 1;
  }
  if (texts_.PendingSize() > kBlockBufferSize) {
    Break(brokenreason::kBlockTooLong, pos);
    return false;
  }
  return true;
}

// "{n:" confirmed, its ":" at pos.
void BlockSplitter::OpenBlock(int number, std::int64_t pos) {
  if (number == 1) {
    StartMessage(pos);
    return;
  }
  ReleaseHeld();
  switch (context_) {
    case State::kGap:
      // Blocks 2 and 3 may come in either order, each once: a "{1:" ends the
      // message anyway, so no block of another message can slip in.
      if (number == 5 || (number < 4 && (seen_blocks_ & (1 << number)) != 0)) {
        Break(brokenreason::kBlocksOutOfOrder, pos + 1);
      } else {
        BeginBlock(number);
      }
      return;
    case State::kTail:
      if (number == 5 && !has_trailer_) {
        BeginBlock(5);
      } else {
        Break(brokenreason::kBlocksOutOfOrder, pos + 1);
      }
      return;
    default:
      state_ = State::kSeek;
      if (hand_ == Hand::kNothing) {
        hand_ = Hand::kPiece;
        piece_listed_ = false;
        reason_ = brokenreason::kNoBasicHeader;
        work_ = SwiftRawMessage();
        work_mark_ = texts_.Top();
        const char head[3] = {'{', static_cast<char>('0' + number), ':'};
        StartRaw(brace_pos_, std::string_view(head, 3), pos + 1);
      }
      return;
  }
}

void BlockSplitter::BeginBlock(int number) {
  block_ = number;
  depth_ = 0;
  hyphen_ = false;
  block_start_ = brace_pos_;
  in_block_ = true;
  state_ = State::kBlock;
  if (number == 4) text_started_ = true;
  texts_.Begin();
  texts_.Append('{');
  texts_.Append(static_cast<char>('0' + number));
  texts_.Append(':');
}

// The "}" at pos (collected) closes the block.
void BlockSplitter::CloseBlock(std::int64_t pos) {
  const std::string_view block = texts_.Commit();
  in_block_ = false;
  switch (block_) {
    case 1:
      work_.basicHeaderBlock = block;
      work_.ltIdentifier = Mid(block, 6, 12);
      break;
    case 2:
      work_.applicationHeaderBlock = block;
      if (block.size() > 3 && (block[3] == 'I' || block[3] == 'O')) {
        const bool input = block[3] == 'I';
        work_.messageType = Mid(block, 4, 3);
        work_.correspondentAddress = input ? Mid(block, 7, 12) : Mid(block, 17, 12);
        work_.inputDate = input ? std::string() : Mid(block, 11, 6);
      }
      break;
    case 3:
      work_.userHeaderBlock = block;
      break;
    case 4:
      work_.textBlock = block;
      work_.textEndOffset = pos + 1;
      Complete();
      return;
    default: {
      SwiftRawMessage& message = *current_;
      message.trailerBlock = block;
      message.trailerEndOffset = pos + 1;
      message.length = message.trailerEndOffset - message.startOffset;
      std::string replaced;
      if (replacing_ && blocktransform::ReplaceAll(block, replace_this_, replace_by_, &replaced)) {
        message.trailerBlock = Keep(replaced);
      }
      has_trailer_ = true;
      state_ = State::kTail;
      return;
    }
  }
  seen_blocks_ |= 1 << block_;
  state_ = State::kGap;
}

// "{1:" confirmed, its ":" at pos.
void BlockSplitter::StartMessage(std::int64_t pos) {
  const std::int64_t start = brace_pos_;
  EndInHand(start);
  if (options_.max_messages > 0 && messages_ >= options_.max_messages) {
    stopped_ = true;
    state_ = State::kSeek;
    return;
  }
  hand_ = Hand::kMessage;
  complete_ = text_started_ = has_trailer_ = piece_listed_ = false;
  seen_blocks_ = 0;
  work_ = SwiftRawMessage();
  work_.startOffset = start + 1;
  work_mark_ = texts_.Top();
  StartRaw(start, "{1:", pos + 1);
  BeginBlock(1);
}

void BlockSplitter::Complete() {
  complete_ = true;
  ++completed_;
  SwiftRawMessage& message = work_;
  message.length = message.textEndOffset - message.startOffset;
  if (replacing_) ApplyReplacement(message);
  if (options_.remove_wrapper && blocktransform::IsWrapperType(message.messageType)) RemoveWrapper(message);
  if (Excluded(message.messageType)) {
    // Nothing up to the next "{1:" can bring it back: its trailer, or a
    // piece it breaks into, go with it.
    texts_.Rollback(work_mark_);
    work_ = SwiftRawMessage();
    hand_ = Hand::kDropped;
    recording_ = false;
    state_ = State::kSeek;
    return;
  }
  // work_ is left moved-from: the next message starts it afresh.
  current_ = &list_.Append(std::move(message));
  ++messages_;
  state_ = State::kTail;
}

// The message in hand (or its trailer) breaks at pos: it becomes a piece
// that runs to the next "{1:".
void BlockSplitter::Break(const char* reason, std::int64_t pos) {
  state_ = State::kSeek;
  reason_ = reason;
  if (complete_ && in_block_) {
    // A broken trailer: its message stays listed without it; the piece
    // starts at the trailer, whose bytes so far are the pending text.
    const std::string_view trailer = texts_.PendingText();
    StartRaw(block_start_, trailer, pos);
    texts_.Abandon();
    work_ = SwiftRawMessage();
    work_mark_ = texts_.Top();
    current_ = nullptr;
    piece_listed_ = false;
  } else if (complete_) {
    piece_listed_ = true;
    --messages_;
    --completed_;
  } else {
    texts_.Abandon();
    piece_listed_ = false;
  }
  in_block_ = false;
  complete_ = false;
  hand_ = Hand::kPiece;
}

// The message or piece in hand ends before `end` (a "{1:" or the end of
// the input).
void BlockSplitter::EndInHand(std::int64_t end) {
  if (hand_ == Hand::kMessage && !complete_) {
    reason_ = text_started_ ? brokenreason::kTextBlockNotClosed : brokenreason::kTextBlockMissing;
    texts_.Abandon();
    piece_listed_ = false;
    EndPiece(end);
  } else if (hand_ == Hand::kMessage && in_block_) {
    const std::string_view trailer = texts_.PendingText();
    StartRaw(block_start_, trailer.substr(0, static_cast<std::size_t>(end - block_start_)), end);
    texts_.Abandon();
    work_ = SwiftRawMessage();
    work_mark_ = texts_.Top();
    piece_listed_ = false;
    reason_ = brokenreason::kTrailerNotClosed;
    EndPiece(end);
  } else if (hand_ == Hand::kPiece) {
    EndPiece(end);
  }
  hand_ = Hand::kNothing;
  current_ = nullptr;
  in_block_ = false;
  complete_ = false;
  recording_ = false;
}

void BlockSplitter::EndPiece(std::int64_t end) {
  FlushRaw(end);
  SwiftRawMessage& piece = piece_listed_ ? *current_ : work_;
  if (!piece_listed_ && piece.applicationHeaderBlock && Excluded(piece.messageType)) {
    texts_.Rollback(work_mark_);
    work_ = SwiftRawMessage();
    return;
  }
  bool truncated = false;
  const std::string_view text = PieceText(&truncated);
  piece.broken = true;
  piece.brokenReason = reason_;
  piece.pieceOffset = piece_start_;
  piece.pieceText = Keep(text);
  piece.pieceTruncated = truncated;
  if (!piece_listed_) list_.Append(std::move(work_));
  work_ = SwiftRawMessage();
}

void BlockSplitter::ApplyReplacement(SwiftRawMessage& message) {
  std::string replaced;
  for (auto* block : {&message.basicHeaderBlock, &message.applicationHeaderBlock, &message.userHeaderBlock}) {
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
  const bool tradeEnvelope = message.messageType == "798";
  message.messageType = type;
  if (message.applicationHeaderBlock && message.applicationHeaderBlock->size() >= 7) {
    std::string header(*message.applicationHeaderBlock);
    header.replace(4, 3, type);
    message.applicationHeaderBlock = Keep(header);
  }
  std::string unwrapped;
  if (blocktransform::RemoveWrapperFields(*message.textBlock, &unwrapped, tradeEnvelope)) {
    message.textBlock = Keep(unwrapped);
  }
}



std::string_view BlockSplitter::Keep(std::string_view text) { return texts_.Store(text); }

void BlockSplitter::StartRaw(std::int64_t start, std::string_view first, std::int64_t next) {
  recording_ = true;
  piece_start_ = start;
  raw_.assign(first.data(), std::min(first.size(), SwiftRawMessage::kPieceTextLimit));
  raw_length_ = static_cast<std::int64_t>(raw_.size());
  beyond_end_ = 0;
  raw_from_ = next;
}

void BlockSplitter::FlushRaw(std::int64_t to) {
  if (!recording_) return;
  // Bytes before the chunk are the held "{" and digit of an open "{n:".
  while (raw_from_ < to && raw_from_ < chunk_start_) {
    const char held = raw_from_ == brace_pos_         ? '{'
                      : state_ == State::kBlockBrace1 ? '1'
                                                      : static_cast<char>('0' + digit_);
    RawAppend(&held, 1);
    ++raw_from_;
  }
  if (raw_from_ < to) {
    RawAppend(chunk_ + (raw_from_ - chunk_start_), static_cast<std::size_t>(to - raw_from_));
    raw_from_ = to;
  }
}

// An open "{n:" turned out to be no block start: the bytes held back at the
// end of an earlier chunk are raw bytes of what is in hand.
void BlockSplitter::ReleaseHeld() {
  if (recording_ && raw_from_ < chunk_start_) FlushRaw(chunk_start_);
}

void BlockSplitter::RawAppend(const char* data, std::size_t size) {
  const auto limit = static_cast<std::int64_t>(SwiftRawMessage::kPieceTextLimit);
  if (raw_length_ + static_cast<std::int64_t>(size) <= limit) {
    raw_.append(data, size);
    raw_length_ += static_cast<std::int64_t>(size);
    return;
  }
  if (raw_length_ < limit)
    raw_.append(data, std::min<std::size_t>(size, static_cast<std::size_t>(limit - raw_length_)));
  if (raw_length_ + static_cast<std::int64_t>(size) > limit) {
    // Past the limit only whether anything but blanks follows matters.
    const std::size_t from = raw_length_ >= limit ? 0 : static_cast<std::size_t>(limit - raw_length_);
    for (std::size_t i = size; i > from; --i) {
      if (!IsBlank(data[i - 1])) {
        beyond_end_ = raw_length_ + static_cast<std::int64_t>(i);
        break;
      }
    }
  }
  raw_length_ += static_cast<std::int64_t>(size);
}

std::string_view BlockSplitter::PieceText(bool* truncated) const {
  std::string_view text = raw_;
  *truncated = beyond_end_ > 0;
  if (*truncated) return text;
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool BlockSplitter::InHandListed() const {
  return (hand_ == Hand::kMessage && complete_) || (hand_ == Hand::kPiece && piece_listed_);
}

std::size_t BlockSplitter::FinalCount() const {
  return static_cast<std::size_t>(list_.count()) - (InHandListed() ? 1 : 0);
}

void BlockSplitter::TakeFinal(SwiftRawMessageList& out) {
  out.Clear();
  const bool listed = InHandListed();
  const bool unlisted = (hand_ == Hand::kMessage && !complete_) || (hand_ == Hand::kPiece && !piece_listed_);
  out = std::move(list_);
  SwiftRawMessage hand;
  if (listed) hand = out.TakeLast();
  // The message in hand moves to fresh storage; its old copy stays behind
  // unused in out's.
  BlockArena& old = out.texts();
  auto rehome = [this](SwiftRawMessage& message) {
    for (auto* block : {&message.basicHeaderBlock, &message.applicationHeaderBlock, &message.userHeaderBlock,
                        &message.textBlock, &message.trailerBlock}) {
      if (*block) *block = texts_.Store(**block);
    }
  };
  work_mark_ = texts_.Top();
  if (listed) {
    rehome(hand);
    current_ = &list_.Append(std::move(hand));
  }
  if (unlisted) rehome(work_);
  if (in_block_) {
    const std::string_view pending = old.PendingText();
    texts_.Begin();
    texts_.Append(pending.data(), pending.size());
  }
  old.Abandon();
}

BlockSplitter::Status BlockSplitter::Finish() {
  if (finished_) return final_status_;
  finished_ = true;
  if (!stopped_) EndInHand(offset_);
  texts_.Abandon();
  state_ = State::kSeek;
  if (completed_ == 0 && nonblank_) {
    final_status_ = Status::kNoValidMessage;
  } else if (options_.max_messages > 0 && messages_ >= options_.max_messages) {
    final_status_ = Status::kLimitReached;
  } else {
    final_status_ = Status::kGoOn;
  }
  return final_status_;
}
