#include "model/SwiftImport.h"

#include <utility>

SwiftParsedMessage& SwiftImport::AppendMessage(const SwiftParsedMessage& message) {
  messages.push_back(message);
  return messages.back();
}

SwiftParsedMessage& SwiftImport::AddMessage(SwiftParsedMessage&& message) {
  messages.push_back(std::move(message));
  return messages.back();
}

void SwiftImport::ClearMessages() { messages.clear(); }
