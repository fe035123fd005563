// ImportChunk: what the parse of a run of consecutive messages of one file
// yields, handed to the import's sinks in file order.
//
// Message numbers count every raw record of the file from 1 (messages, and
// pieces that could not be split into a message). A chunk covers the numbers
// firstNumber .. firstNumber + numbers - 1; its parsed messages (in order)
// are those of them that have a text block; the others are in `held` with
// their raw text, for the hold file. `processed` and `rejected` are the
// chunk's share of the import's counters; `logLines` its share of the import's
// log lines; `output` what its parse wrote to the application and error logs
// or showed in message boxes, replayed by the thread that runs the sinks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/OutputCapture.h"
#include "model/SwiftParsedMessage.h"

// Raw text of a record that did not become a parsed message; rejected.
struct HeldPiece {
  int number = 0;
  std::string text;
};

struct ImportChunk {
  int firstNumber = 1;
  int numbers = 0;
  std::vector<SwiftParsedMessage> messages;
  std::vector<HeldPiece> held;
  std::vector<std::string> logLines;
  int processed = 0;
  int rejected = 0;
  std::vector<outputcapture::Event> output;
  // The file ends with this chunk: a message type the rule base does not
  // support (the messages before it are in the chunk).
  bool stop = false;
};
