// SwiftImport: the parsed form of one message file: its messages in file
// order and the log lines of the parse.
//
// Owns its messages; copies are deep. A new import gets a new id.
#pragma once

#include <string>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "rules/ObjectId.h"

class SwiftImport {
 public:
  // Appends a copy of the message (the caller keeps its working copy).
  SwiftParsedMessage& AppendMessage(const SwiftParsedMessage& message);
  // Appends the message itself.
  SwiftParsedMessage& AddMessage(SwiftParsedMessage&& message);
  // Destroys the messages and everything they own; the counters, the log
  // lines and the import's own values stay.
  void ClearMessages();

  ObjectId importId = ObjectId::New();
  std::string fileName;
  int status = 0;  // import status code (0 Ready to Load ... 6 Deactivated)
  std::string timeStamp;
  std::string user;      // who stored it (read back from the database)
  int messageCount = 0;  // messages parsed
  int errorCount = 0;    // messages rejected
  std::vector<SwiftParsedMessage> messages;
  std::vector<std::string> logLines;
};
