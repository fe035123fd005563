// BlockSplitter: cuts a stream of bytes into SWIFT FIN messages and their
// five blocks, fed piece by piece, and reports what does not form a message
// as broken pieces (SwiftRawMessage::broken) instead of losing it.
//
// One splitter serves one input: construct it over a cleared list, Feed the
// bytes in order (pieces of any size), then call Finish once. The records
// appear in the list in file order.
//
// Structure. "{1:" always starts a new message, whatever came before: no
// valid block holds "{1:" (user header and trailer tags have three
// characters, the text block no braces but single pairs). A message is
// blocks 1, [2], [3], 4, each opened by "{n:" (2 and 3 in either order, each
// once); text between its header blocks is skipped. Blocks 3 and 5 hold
// brace pairs one deep; the text block may hold single brace pairs and ends
// with "-}". A message is complete when its text block closes; it then goes
// through the replacement, the wrapper removal and the type filter and is
// listed. Until the next "{1:" it is still "in hand": a trailer "{5:" may
// follow (other text before it is skipped), while a block 2, 3 or 4, or a
// second trailer, makes it a broken piece ("blocks out of order"), as does a
// repeated block 2 or 3 or a trailer before the text block.
//
// Broken pieces. Whatever breaks the structure (see brokenreason) turns the
// message in hand into a broken piece that runs to the next "{1:" or the
// end of the input; a block 2 to 5 before the first "{1:" starts one too. A
// piece whose block 2 was read and whose type the filter excludes is dropped
// like a filtered message; pieces do not count toward the message limit.
// An unclosed or broken trailer leaves its complete message listed without
// it and becomes a piece of its own from its "{5:".
//
// Results. Feed returns kGoOn, or kLimitReached when the message limit is
// reached: at the "{1:" after the last message, or at Finish, since until
// then the last message may still change; the caller stops feeding. Finish
// returns kNoValidMessage when the input held no complete message (filtered
// ones count) but some byte that is not blank, space, tab, CR or LF;
// otherwise kLimitReached or kGoOn.
//
// Hand-over. FinalCount and TakeFinal let a caller take the records that
// can no longer change while the input is still being read; the records and
// their sequence do not depend on how the input was cut into pieces or when
// TakeFinal was called (only their numbers, which count from 0 in every
// list handed over).
//
// Memory: block texts are collected directly in the list's text storage;
// the blocks of a dropped message are given back. Besides the list the
// splitter holds at most kPieceTextLimit raw bytes of the message in hand,
// in case it breaks.
//
// Failures: std::bad_alloc; RegexError from the field replacement (shown
// before it is raised). Single-threaded; the list must outlive the splitter
// (the options are copied).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/BlockArena.h"
#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"

class BlockSplitter {
 public:
  enum class Status { kGoOn, kLimitReached, kNoValidMessage };

  // Largest block, both braces included.
  static constexpr std::size_t kBlockBufferSize = 40001;

  BlockSplitter(SwiftRawMessageList& list, const SplitOptions& options);
  BlockSplitter(const BlockSplitter&) = delete;
  BlockSplitter& operator=(const BlockSplitter&) = delete;

  // The bytes need to live only for the call. After kLimitReached, or after
  // Finish, further bytes are ignored.
  Status Feed(const char* data, std::size_t size);
  // End of the input: settles the message in hand. Calling it again returns
  // the same status.
  Status Finish();

  // Records of the list that can no longer change: all but a message still
  // in hand (the last complete one, or one that broke after it was listed).
  std::size_t FinalCount() const;
  // Moves the final records and the storage of their texts into `out`
  // (cleared first; its records are numbered from 0) and goes on with the
  // message in hand, whose texts are copied into fresh storage.
  void TakeFinal(SwiftRawMessageList& out);

  // Bytes consumed so far.
  std::int64_t offset() const { return offset_; }

 private:
  enum class State : unsigned char {
    kSeek,        // looking for "{1:" only: before the first message, in a piece, after a dropped message
    kGap,         // between the header blocks of the message in hand
    kTail,        // after the text block (and trailer) of the message in hand
    kBrace,       // "{" seen in one of the three states above (context_)
    kBraceDigit,  // "{" and a digit 1 to 5 (digit_) seen
    kBlock,       // inside block block_
    kBlockBrace,  // "{" inside a block: a "{1:" or a brace of the block
    kBlockBrace1  // "{1" inside a block
  };
  // What is in hand.
  enum class Hand : unsigned char { kNothing, kMessage, kPiece, kDropped };

  void Step(unsigned char c, std::int64_t pos);
  bool InBlockByte(unsigned char c, std::int64_t pos);
  bool Collect(unsigned char c, std::int64_t pos);
  bool CollectRun(const char* data, std::size_t size, std::int64_t pos, std::size_t* taken);
  bool ApplyBlockBrace(std::int64_t pos);
  void OpenBlock(int number, std::int64_t pos);
  void BeginBlock(int number);
  void CloseBlock(std::int64_t pos);
  void StartMessage(std::int64_t pos);
  void Complete();
  void Break(const char* reason, std::int64_t pos);
  void EndInHand(std::int64_t end);
  void EndPiece(std::int64_t end);
  void ApplyReplacement(SwiftRawMessage& message);
  void RemoveWrapper(SwiftRawMessage& message);
  bool Excluded(const std::string& type) const {
    const auto& filter = options_.type_filter;
    return !filter.empty() && std::find(filter.begin(), filter.end(), type) == filter.end();
  }
  bool InHandListed() const;
  std::string_view Keep(std::string_view text);

  // Raw bytes of the message or piece in hand.
  void StartRaw(std::int64_t start, std::string_view first, std::int64_t next);
  void FlushRaw(std::int64_t to);
  void ReleaseHeld();
  void RawAppend(const char* data, std::size_t size);
  std::string_view PieceText(bool* truncated) const;

  SwiftRawMessageList& list_;
  BlockArena& texts_;
  const SplitOptions options_;
  std::string replace_this_;
  std::string replace_by_;
  std::string replace_tag_;  // the field tag of a "TAG" replacement, else empty
  bool replacing_ = false;

  State state_ = State::kSeek;
  State context_ = State::kSeek;  // the state a "{" was seen in
  int digit_ = 0;
  std::int64_t offset_ = 0;     // position of the next byte
  std::int64_t brace_pos_ = 0;  // position of the last "{" that may open a block
  bool nonblank_ = false;       // a byte other than blank, tab, CR, LF was seen
  bool stopped_ = false;        // the limit was reached
  bool finished_ = false;
  Status final_status_ = Status::kGoOn;

  // The block being read.
  bool in_block_ = false;
  int block_ = 0;
  int depth_ = 0;        // brace pairs open inside it
  bool hyphen_ = false;  // the text block's last byte was "-"
  std::int64_t block_start_ = 0;

  // The message or piece in hand: in work_ until it is listed, then the
  // list's last record (current_).
  Hand hand_ = Hand::kNothing;
  SwiftRawMessage work_;
  SwiftRawMessage* current_ = nullptr;
  bool piece_listed_ = false;  // a piece that broke after its message was listed
  BlockArena::Mark work_mark_;
  int seen_blocks_ = 0;  // bit n: block n was read
  bool complete_ = false;
  bool text_started_ = false;
  bool has_trailer_ = false;
  const char* reason_ = nullptr;
  long messages_ = 0;   // listed complete messages (toward the limit)
  long completed_ = 0;  // complete messages, filtered ones too

  // Raw bytes of what is in hand, from piece_start_, in case it breaks:
  // raw_ holds the first kPieceTextLimit of raw_length_ bytes, those up to
  // raw_from_. They are copied only when a piece ends or the fed bytes run
  // out, so a message that ends within one Feed costs no copy. Bytes before
  // chunk_start_ not yet in are the held "{" and digit of an open "{n:" (at
  // brace_pos_).
  bool recording_ = false;
  std::string raw_;
  std::int64_t raw_length_ = 0;
  std::int64_t raw_from_ = 0;
  std::int64_t beyond_end_ = 0;  // end of the last non-blank byte past the limit, 0: none
  std::int64_t piece_start_ = 0;
  const char* chunk_ = nullptr;
  std::int64_t chunk_start_ = 0;
};
