// SwiftParsedMessage: one message of a message file after parsing: raw block
// texts, header values, error state, errors and the item tree of its text
// block.
//
// Owns its items and errors; copies are deep and keep every id (a message is
// copied when appended to its import). A new message gets a new id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parser/model/HeaderRecords.h"
#include "parser/model/MessageError.h"
#include "parser/model/MessageItem.h"
#include "rules/ObjectId.h"

class SwiftParsedMessage {
 public:
  // Appends the error and makes it the current error: source, line, text and
  // position are copied onto errorSource, errorLine, errorText and
  // errorPosition, the severity onto loadError. A later warning never lowers
  // a recorded error: once loadError is 1 the message stays rejected.
  void RecordError(MessageError error);

  // Appends an owned top-level item and returns it. A null pointer raises
  // SException.
  MessageItem& AddItem(std::unique_ptr<MessageItem> item);
  FieldItem& AddItem(FieldItem item);
  SequenceItem& AddItem(SequenceItem item);

  ObjectId messageId = ObjectId::New();
  ObjectId importId;
  std::string messageType;  // "MT" and three digits
  std::string description;  // MSGDescription of the type

  // Raw block texts as read, braces included.
  std::string basicHeaderText;
  std::string applicationHeaderText;
  std::string userHeaderText;
  std::string textBlockText;
  std::string trailerText;

  BasicHeaderRecord basicHeader;
  ApplicationHeaderRecord applicationHeader;
  UserHeaderRecord userHeader;
  TrailerRecord trailer;

  // The current (last recorded) error.
  std::string errorText;
  std::string errorPosition;
  std::string errorSource;
  int loadError = 0;  // 0 none, 1 rejected, 2 the last entry was a warning
  int errorLine = 0;
  std::vector<MessageError> errors;

  std::int64_t fileOffset = 0;
  std::int64_t fileLength = 0;
  int number = 0;  // in the file, from 1

  std::string matchKey;
  std::string refKey;
  std::string xmlText;

  ItemList items;
};
