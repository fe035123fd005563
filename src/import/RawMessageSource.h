// RawMessageSource: the raw records of one input file, handed over in file
// order a run at a time, so that the import never holds the whole file.
//
// Next reads on until at least `wanted` records are final (or the input
// ends), moves them into `out` and returns true while more may follow.
// NoValidMessage: after the end, the input held no complete message but other
// text (the caller reports "Found no valid SWIFT message...").
// Failures raise the reader's SException ("Can't open SWIFT file <path>",
// read errors, memory).
#pragma once

#include <cstdint>
#include <string>

#include "blocks/MessageFileReader.h"
#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"

class RawMessageSource {
 public:
  explicit RawMessageSource(const SplitOptions& options) : reader_(options) {}
  void Open(const std::string& path) { reader_.Open(path); }
  bool Next(SwiftRawMessageList& out, int wanted) { return reader_.Next(out, wanted); }
  bool NoValidMessage() const { return reader_.status() == BlockSplitter::Status::kNoValidMessage; }
  std::int64_t BytesRead() const { return reader_.BytesRead(); }

 private:
  MessageFileReader reader_;
};
