// The message document: one parsed message in the PMML-wrapped form
// (MessageXmlWriter.h), as stored with the message and read back by the
// XML import loader.
//
// Lines: the XML declaration, the PMML start tag, the msg element (start line
// with type, description, match key, load error and error text; basicHeader,
// applHeader, userHeader and trailer; the items, sequences as nested msgItem
// elements; "</msg>") and "</PMML>". The match key written is the message's
// matchKey member.
//
// Failures: a value over XmlEntitiesEncode's limit raises SException naming
// the value (MessageXmlWriter.h); the message's xmlText is then left as it
// was. Only that message fails; other messages are unaffected. Exhausted
// memory raises std::bad_alloc. Thread-safe for distinct messages.
#pragma once

#include <string>

#include "model/SwiftParsedMessage.h"

// Replaces message.xmlText with the message document of the message.
void BuildMessageXml(SwiftParsedMessage& message);

// The message document of the message, without touching it.
std::string MessageXmlText(const SwiftParsedMessage& message);
