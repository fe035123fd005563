#include "xml/MessageXmlDocument.h"

#include "xml/MessageXmlWriter.h"
#include "xml/XmlTextBuffer.h"

namespace {

void AppendDocument(const SwiftParsedMessage& message, XmlTextBuffer& out) {
  out.Append(messagexml::kXmlDeclarationLine);
  out.Append(messagexml::kPmmlStartLine);
  messagexml::AppendMsgElement(message, message.matchKey, messagexml::DocumentShape::kMessage, out);
  out.Append(messagexml::kPmmlEndLine);
}

}  // namespace

std::string MessageXmlText(const SwiftParsedMessage& message) {
  XmlTextBuffer text;
  AppendDocument(message, text);
  return std::string(text.view());
}

void BuildMessageXml(SwiftParsedMessage& message) {
  // Built in a scratch buffer kept per thread, so that its room is reused
  // and the message gets one allocation of the exact size; a failure leaves
  // xmlText untouched.
  thread_local XmlTextBuffer scratch;
  scratch.clear();
  AppendDocument(message, scratch);
  message.xmlText.assign(scratch.view());
}
