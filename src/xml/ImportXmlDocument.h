// The import document: one import with all its messages in the PMML-wrapped
// form (MessageXmlWriter.h), as stored with the import and read back by the
// XML import loader.
//
// Lines: the XML declaration, the PMML start tag, the import start line
// (message count, error count, status, the local time of writing as
// "%d.%m.%Y %H:%M:%S", file name, import id), the msg element of every
// message in order, "</import>" and "</PMML>". Item lines differ from the
// message document's: a field carries its level as lvl and as level, a
// sequence spells its tag number tagno.
//
// Streaming: each message is formatted into a reused buffer and written to
// the stream at once, so memory stays bounded by the largest message. The
// match key written is matchKey(message), computed just before the message
// when a function is given, else the message's matchKey member.
//
// Failures:
//   - a message with a value over XmlEntitiesEncode's limit, or whose match
//     key function raises SException, is left out whole (none of its lines
//     are written) and the rest of the document goes on. Each such message
//     is reported in `failures` when given, else as an application log line
//     "Message <number> (<type>) left out of the import document: <text>".
//   - an import file name over the limit raises SException before anything
//     is written.
//   - the stream failing (badbit or failbit) stops the writing; the stream's
//     state tells the caller.
// Exhausted memory raises std::bad_alloc. Thread-safe for distinct imports
// and streams (the match key function permitting).
#pragma once

#include <cstddef>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "xml/XmlTextBuffer.h"

using MatchKeyFunction = std::function<std::string(const SwiftParsedMessage&)>;

// A message left out of an import document.
struct ImportXmlFailure {
  std::size_t index = 0;  // in the import's messages (or, for a sink, among the messages seen)
  int number = 0;         // the message's number in its file
  std::string messageType;
  std::string text;  // the SException's full text, naming the value
};

void WriteImportXml(const SwiftImport& import, std::ostream& out, const MatchKeyFunction& matchKey = nullptr);
void WriteImportXml(const SwiftImport& import, std::ostream& out, const MatchKeyFunction& matchKey,
                    std::vector<ImportXmlFailure>* failures);

namespace importxml {

// The declaration, the PMML start tag and the import start line, with `now`
// as its time stamp. Raises SException for a file name over the limit.
std::string DocumentStart(const SwiftImport& import, std::time_t now);
// "</import>" and "</PMML>".
std::string_view DocumentEnd();

// Appends the msg element of the message (import shape) to out. On failure
// out is left as it was, the failure is reported (see above) and false is
// returned.
bool AppendMessage(const SwiftParsedMessage& message, std::size_t index, const MatchKeyFunction& matchKey,
                   XmlTextBuffer& out, std::vector<ImportXmlFailure>* failures);
// Writes the text to the stream.
void Put(std::ostream& out, std::string_view text);

}  // namespace importxml
