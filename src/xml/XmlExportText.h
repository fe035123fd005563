// The text of one parsed message in the XMLSwiftExport form: one element per
// header and trailer value, the text block as nested Sequence / Field / Line
// elements with one Attribute element per decomposed value.
//
// Layout: every line ends with "\n"; SwiftMessage and the block elements stand
// at column 0, header and trailer values at 2, top-level items at 2, the
// children of a sequence 2 deeper than it, a field's Line elements at the
// field's column and its Attribute elements 2 deeper. Lines and attributes
// are numbered by their position in the list, from 1.
//
// Every text value (type, description, header and trailer values, tags,
// qualifiers, names, short descriptions, attribute values) is encoded so that
// the output is well-formed whatever the message holds and every byte can be
// recovered, without a length limit, so no value makes a message fail:
//   " ' & < >          &quot; &apos; &amp; &lt; &gt;
//   tab, LF, CR        &#x9; &#xA; &#xD; (kept exact, not turned into blanks)
//   other 0x00-0x1F    &#x2400; ... &#x241F;, the Unicode control picture of
//                      the byte (U+2400 + byte), as XML 1.0 allows these
//                      bytes in no form; a reader maps U+2400-U+241F back.
// Other bytes are written as they stand (single-byte text, no conversion).
//
// Items and lines are views, taken by value; their message must stay in place
// during the call. The Append* forms write into the caller's buffer and
// allocate only when it grows; the Get* forms return a new text. No state;
// nothing fails except by exhausted memory (std::bad_alloc).
#pragma once

#include <string>

#include "model/SwiftParsedMessage.h"
#include "xml/XmlTextBuffer.h"

namespace xmlexport {

// The SwiftMessage element of the message, ending with a line end.
std::string GetSwiftMessageXml(const SwiftParsedMessage& message);
void AppendSwiftMessageXml(const SwiftParsedMessage& message, XmlTextBuffer& out);

// The element of a text-block item and everything below it, every line
// starting with `indent` blanks (a negative indent counts as 0).
std::string GetItemXml(MessageItem item, int indent);
void AppendItemXml(MessageItem item, int indent, XmlTextBuffer& out);

// The Attribute elements of a field line, each starting with `indent` blanks;
// nothing for a line without attributes.
std::string GetLineAttributesXml(FieldLine line, int indent);
void AppendLineAttributesXml(FieldLine line, int indent, XmlTextBuffer& out);

}  // namespace xmlexport
