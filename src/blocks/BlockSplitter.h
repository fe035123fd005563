// BlockSplitter: the character state machine that cuts a stream of bytes into
// SWIFT FIN messages and their five blocks, fed piece by piece.
//
// One splitter serves one file: construct it over a cleared list, Feed the
// bytes in order (pieces of any size), then call Finish once. Complete
// messages are replaced, unwrapped, filtered and appended to the list as the
// options say. Feed stops early and returns kLimitReached when the message
// limit is reached (once a trailer block that may still follow the last
// message has been read or cannot come any more), or kNoValidMessage when a
// block closes with no message to belong to or a block outgrows the
// 40,001-character block buffer; the caller then stops feeding (the list
// keeps what it holds).
//
// Blocks are stored only when a "}" closes them from inside; a "{" that goes
// on into no block (say "{x" or "{}" after a header block) stores nothing,
// and text between messages is not collected.
//
// Memory: only the list grows; a block is collected directly in the list's
// text storage, and the blocks of a message that is dropped (filtered out,
// never completed) are given back.
//
// Failures: std::bad_alloc; RegexError from the field replacement (shown
// before it is raised). Single-threaded; the list must outlive the splitter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/BlockArena.h"
#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"

class BlockSplitter {
 public:
  enum class Status { kGoOn, kLimitReached, kNoValidMessage };

  // Largest block, both braces included.
  static constexpr std::size_t kBlockBufferSize = 40001;

  BlockSplitter(SwiftRawMessageList& list, const SplitOptions& options);

  Status Feed(const char* data, std::size_t size);
  // End of the input: completes or drops the message in hand.
  Status Finish();

  // Bytes consumed so far.
  std::int64_t offset() const { return offset_; }

 private:
  Status Step(unsigned char c);
  Status AppendRun(const unsigned char* data, std::size_t size);
  Status StoreBlock(int state);
  // The end-of-message step; may set limit_reached_.
  void CompleteMessage();
  void ApplyReplacement(SwiftRawMessage& message);
  void RemoveWrapper(SwiftRawMessage& message);
  void DropCurrent();
  std::string_view Keep(std::string_view text);

  SwiftRawMessageList& list_;
  BlockArena& texts_;
  const SplitOptions& options_;
  std::string replace_this_;
  std::string replace_by_;
  std::string replace_tag_;  // the field tag of a "TAG" replacement, else empty
  bool replacing_ = false;

  int state_ = 1;
  bool collecting_ = false;
  bool stored_ = false;
  bool pushback_ = false;
  std::int64_t offset_ = 0;        // position after the byte being read
  std::int64_t brace_offset_ = 0;  // position after the "{" that opened the block

  // The message in hand: in work_ until it is complete and kept, then the
  // list's last record.
  SwiftRawMessage work_;
  SwiftRawMessage* current_ = nullptr;
  BlockArena::Mark work_mark_;
  bool committed_ = false;
  bool complete_ = false;
  bool dropped_ = false;  // the last message was filtered out: its later blocks go too
  bool limit_reached_ = false;
  bool failed_ = false;
};
