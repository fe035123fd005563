#include "xml/MessageXmlDocument.h"

#include "xml/MessageXmlWriter.h"

namespace {

void AppendDocument(const SwiftParsedMessage& message, std::string& out) {
  out += messagexml::kXmlDeclarationLine;
  out += messagexml::kPmmlStartLine;
  messagexml::AppendMsgElement(message, message.matchKey, messagexml::DocumentShape::kMessage, out);
  out += messagexml::kPmmlEndLine;
}

}  // namespace

std::string MessageXmlText(const SwiftParsedMessage& message) {
  std::string text;
  AppendDocument(message, text);
  return text;
}

void BuildMessageXml(SwiftParsedMessage& message) {
  // Built in a scratch text kept per thread, so that its capacity is reused
  // and the message gets one allocation of the exact size; a failure leaves
  // xmlText untouched.
  thread_local std::string scratch;
  scratch.clear();
  AppendDocument(message, scratch);
  message.xmlText.assign(scratch);
}
