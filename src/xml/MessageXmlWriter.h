// MessageXmlWriter: the lines of the PMML-wrapped message form, shared by the
// message document (MessageXmlDocument.h) and the import document
// (ImportXmlDocument.h), which differ only in two item lines (DocumentShape).
//
// Every line ends with "\n" and has no indentation, except the attr lines,
// which start with two blanks; nested sequences are nested elements at the
// same column. Free-text values (descriptions, match key, error text, header
// and trailer values, line and attribute values, the import's file name) go
// through XmlEntitiesEncode; the message type, tags, qualifiers, tag numbers,
// sequence names and the import id are written as they stand, as the readers
// of this form expect. Texts are single-byte and copied byte for byte under
// the UTF-8 declaration; nothing is converted.
//
// Failures: a value over XmlEntitiesEncode's limit raises SException whose
// message is XmlEntitiesEncode's own text followed by which value it was, e.g.
//   "string buffer too small (function XmlEntitiesEncode). Too long: value of
//    line 2 of field 70 (10001 characters)."
// `out` then holds a partial element: callers cut it back to where it was. Exhausted memory raises
// std::bad_alloc. No state; safe on any thread for distinct outputs.
#pragma once

#include <string>
#include <string_view>

#include "model/SwiftParsedMessage.h"
#include "xml/XmlTextBuffer.h"

namespace messagexml {

inline constexpr std::string_view kXmlDeclarationLine = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// PMML 3.0's namespace and the XML Schema instance namespace, the latter with
// "_instance": the readers of stored documents know it in that spelling.
inline constexpr std::string_view kPmmlStartLine =
    "<PMML version=\"3.0\" xmlns=\"http://www.dmg.org/PMML-3_0\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema_instance\">\n";
inline constexpr std::string_view kPmmlEndLine = "</PMML>\n";

// Message document: a field's start line has tagno and level; a sequence's
// spells its tag number tagNo. Import document: a field carries its level
// twice (lvl and level); a sequence spells it tagno.
enum class DocumentShape { kMessage, kImport };

// Appends the msg element of the message: its start line, the basicHeader,
// applHeader, userHeader and trailer lines, the item lines and "</msg>".
// matchKey is written in place of message.matchKey.
void AppendMsgElement(const SwiftParsedMessage& message, std::string_view matchKey, DocumentShape shape,
                      XmlTextBuffer& out);

// Appends the value encoded; on failure the error names `attribute` of
// `element`.
void AppendEncoded(std::string_view value, const char* element, const char* attribute, XmlTextBuffer& out);

}  // namespace messagexml
