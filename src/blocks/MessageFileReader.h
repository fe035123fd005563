// MessageFileReader: the records of one message file (or of bytes in memory)
// handed over in file order a run at a time, so that a caller never needs to
// hold the whole file.
//
//   MessageFileReader reader(options);
//   reader.Open(path);
//   bool more = true;
//   while (more) {
//     more = reader.Next(list, 1000);
//     ... use list (messages and broken pieces, numbered from 0) ...
//   }
//   if (reader.status() == BlockSplitter::Status::kNoValidMessage) ...
//
// Next reads the input in pieces of kReadSize bytes and feeds the block
// splitter until at least `wanted` records are final or the input ends, then
// moves all final records into `out` (cleared first; it owns their texts).
// It returns false once the input is exhausted and everything has been
// handed over; that call's `out` may still hold the last records, a further
// call leaves `out` empty. The records do not depend on `wanted`.
//
// status() after the end: kGoOn, kLimitReached (the message limit stopped
// the reading) or kNoValidMessage (no complete message, but text that is not
// blank), as BlockSplitter::Finish says.
//
// A file is read until read() returns 0, also when it grows or shrinks
// meanwhile; it is closed at the end and by the destructor. Memory: one read
// buffer and the message in hand; all else goes to the caller.
//
// Failures raise SException (module BlockParser, as ever for reading message
// files): "Can't open SWIFT file <path>", "Error while parsing SWIFT file:
// <system error text>" when reading fails, "Can't allocate memory."; a
// failing field-replacement pattern is shown and its RegexError passed on.
// After a failure Next returns false. Single-threaded; not copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "blocks/BlockSplitter.h"
#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"

class MessageFileReader {
 public:
  static constexpr std::size_t kReadSize = std::size_t{512} << 10;

  explicit MessageFileReader(const SplitOptions& options);
  ~MessageFileReader();
  MessageFileReader(const MessageFileReader&) = delete;
  MessageFileReader& operator=(const MessageFileReader&) = delete;

  // Each starts a new input (a former one is dropped).
  void Open(const std::string& path);
  // The bytes must outlive the reader.
  void OpenText(std::string_view bytes);

  bool Next(SwiftRawMessageList& out, int wanted);

  BlockSplitter::Status status() const { return status_; }
  // Bytes read from the input so far.
  std::int64_t BytesRead() const { return bytes_read_; }

 private:
  void Reset();
  void ReadMore();
  void EndOfInput();
  void Close();

  const SplitOptions options_;
  SwiftRawMessageList working_;
  std::unique_ptr<BlockSplitter> splitter_;
  std::unique_ptr<char[]> buffer_;
  int fd_ = -1;
  bool from_text_ = false;
  std::string_view text_;
  bool input_done_ = true;
  bool handed_over_ = true;
  BlockSplitter::Status status_ = BlockSplitter::Status::kGoOn;
  std::int64_t bytes_read_ = 0;
};
