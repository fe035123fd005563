#include "parser/model/SwiftParsedMessage.h"

#include <utility>

#include "app/SException.h"

void SwiftParsedMessage::RecordError(MessageError error) {
  errorSource = error.source;
  errorLine = error.line;
  errorText = error.text;
  errorPosition = error.position;
  // A warning after an error must not turn a rejected message into an
  // accepted one (it would escape the hold file and the error count).
  if (loadError != 1) loadError = error.severity;
  errors.push_back(std::move(error));
}

MessageItem& SwiftParsedMessage::AddItem(std::unique_ptr<MessageItem> item) {
  if (!item) THROW_SEXCEPTION("Cannot add an empty item to a message.");
  items.push_back(std::move(item));
  return *items.back();
}

FieldItem& SwiftParsedMessage::AddItem(FieldItem item) { return items.Append(std::move(item)); }

SequenceItem& SwiftParsedMessage::AddItem(SequenceItem item) { return items.Append(std::move(item)); }
