/*
 * Produces the XMLSwiftExport text of a message directly into an XmlTextBuffer. Each line asks
 * Room for its worst-case length, writes with the unchecked Put helpers and then fixes the length
 * with SetEnd. Text values pass through kEntities, a table built at compile time that maps each
 * byte to its escape. AppendSwiftMessageXml writes the message start, the three header blocks, the
 * text block and the trailer. The text block is written through PutItem, PutSequence and PutItem
 * recursing, with PutField and PutAttributes handling fields. The Get* forms wrap the Append*
 * forms with a fresh buffer.
 */
#include "xml/XmlExportText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "rules/GeneralTools.h"

namespace xmlexport {
namespace {

// Each line is written in one go: Room() for its largest possible length,
// then unchecked copies. An encoded byte takes at most 8 bytes ("&#x2401;"),
// a number at most 11 ("-2147483648").
constexpr std::size_t kEncodedMax = 8;
constexpr std::size_t kNumberMax = 11;

// What each byte is written as, so that plain bytes cost one lookup:
// - " ' & < > as the five named entities;
// - tab, line feed and carriage return as character references, since
//   readers turn them into blanks in attribute values and a carriage return
//   into a line feed in element content;
// - the other control bytes 0x00-0x1F, which XML 1.0 cannot carry in any
//   form, as the reference of their control picture U+2400 + byte, so the
//   file stays well-formed and a reader can map U+2400-U+241F back (Latin-1
//   values never hold those characters themselves).
struct EntityTable {
  // Rows are not null-terminated: length gives the used bytes, and a length of 0 means the byte is
  // copied as is.
  std::array<std::array<char, kEncodedMax>, 256> text{};
  std::array<std::uint8_t, 256> length{};
  constexpr EntityTable() {
    constexpr char kHex[] = "0123456789ABCDEF";
    // All 32 control bytes get their control-picture reference first; tab, LF and CR are then
    // overwritten with their own references.
    for (int byte = 0; byte < 0x20; ++byte) {
      // For byte 0x05, kHex[0] and kHex[5] give "&#x2405;".
      const char picture[] = {'&', '#', 'x', '2', '4', kHex[byte >> 4], kHex[byte & 0xF], ';', '\0'};
      Set(static_cast<unsigned char>(byte), picture);
    }
    Set('\t', "&#x9;");
    Set('\n', "&#xA;");
    Set('\r', "&#xD;");
    Set('"', "&quot;");
    Set('\'', "&apos;");
    Set('&', "&amp;");
    Set('<', "&lt;");
    Set('>', "&gt;");
  }
  constexpr void Set(unsigned char c, const char* entity) {
    std::size_t n = 0;
    for (; entity[n] != '\0'; ++n) text[c][n] = entity[n];
    length[c] = static_cast<std::uint8_t>(n);
  }
};
// Being constexpr, the table is built at compile time and needs no runtime initialization.
constexpr EntityTable kEntities;

// This is the worst case of every byte expanding to 8; a 10-byte value reserves 80.
std::size_t EncodedBound(std::string_view text) { return text.size() * kEncodedMax; }

char* PutEncoded(char* p, std::string_view text) {
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    const std::size_t length = kEntities.length[byte];
    if (length == 0) {
      *p++ = c;
    } else {
      std::memcpy(p, kEntities.text[byte].data(), length);
      p += length;
    }
  }
  return p;
}

template <std::size_t N>
char* Put(char* p, const char (&literal)[N]) {
  // N - 1 leaves out the literal's terminating null.
  std::memcpy(p, literal, N - 1);
  return p + (N - 1);
}

char* Put(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// ptr is the end of the written digits; the last argument limits to_chars to kNumberMax bytes.
char* PutNumber(char* p, int value) { return std::to_chars(p, p + kNumberMax, value).ptr; }

char* PutIndent(char* p, int indent) {
  // indent must be non-negative, since it is cast to size_t; the public entry points clamp it.
  std::memset(p, ' ', static_cast<std::size_t>(indent));
  return p + indent;
}

// The names of the data type codes, as the shared tools give them.
const std::string& TypeName(int code) {
  // Filled once on the first call; later calls only index the array.
  static const std::array<std::string, 8> names = [] {
    std::array<std::string, 8> result;
    for (int i = 0; i < 7; ++i) result[i] = generaltools::DataTypeName(i);
    result[7] = generaltools::DataTypeName(-1);
    return result;
  }();
  // Any code outside 0 to 6, such as -1 or 9, takes slot 7, the name given for -1.
  return names[code >= 0 && code < 7 ? code : 7];
}
constexpr std::size_t kTypeNameMax = 8;  // "DateTime"

// "  <Name>value</Name>\n"
void PutValueLine(std::string_view name, std::string_view value, XmlTextBuffer& out) {
  // The Room bound must cover every byte written before SetEnd. Here the 8 is "  <" (3) + ">" (1)
  // + "</" (2) + ">\n" (2).
  char* p = out.Room(2 * name.size() + EncodedBound(value) + 8);
  p = Put(p, "  <");
  p = Put(p, name);
  *p++ = '>';
  p = PutEncoded(p, value);
  p = Put(p, "</");
  p = Put(p, name);
  p = Put(p, ">\n");
  out.SetEnd(p);
}

void PutValueLineIfSet(std::string_view name, std::string_view value, XmlTextBuffer& out) {
  if (!value.empty()) PutValueLine(name, value, out);
}

// indent + "<" + element + " Tag=\"..\" " + second + "=\"..\" ShortDesc=\"..\" >\n"
template <std::size_t E, std::size_t S>
void PutItemStart(int indent, const char (&element)[E], std::string_view tag, const char (&second)[S],
                  std::string_view secondValue, std::string_view shortDesc, XmlTextBuffer& out) {
  // The fixed text beyond element and second is 27 bytes. E and S also count their nulls, so the
  // bound still covers everything.
  char* p = out.Room(static_cast<std::size_t>(indent) + E + S + 32 +
                     EncodedBound(tag) + EncodedBound(secondValue) + EncodedBound(shortDesc));
  p = PutIndent(p, indent);
  p = Put(p, element);
  p = Put(p, " Tag=\"");
  p = PutEncoded(p, tag);
  p = Put(p, "\" ");
  p = Put(p, second);
  p = Put(p, "=\"");
  p = PutEncoded(p, secondValue);
  p = Put(p, "\" ShortDesc=\"");
  p = PutEncoded(p, shortDesc);
  p = Put(p, "\" >\n");
  out.SetEnd(p);
}

template <std::size_t N>
void PutIndented(int indent, const char (&literal)[N], XmlTextBuffer& out) {
  char* p = out.Room(static_cast<std::size_t>(indent) + N);
  p = PutIndent(p, indent);
  p = Put(p, literal);
  out.SetEnd(p);
}

void PutAttributes(FieldLine line, int indent, XmlTextBuffer& out) {
  int number = 0;
  // Attribute numbers restart at 1 for every line.
  for (const LineAttribute attribute : line.attributes()) {
    const std::string_view value = attribute.value();
    char* p =
        out.Room(static_cast<std::size_t>(indent) + 48 + kNumberMax + kTypeNameMax + EncodedBound(value));
    p = PutIndent(p, indent);
    p = Put(p, "<Attribute AttrNumber=\"");
    p = PutNumber(p, ++number);
    p = Put(p, "\" Type=\"");
    p = Put(p, TypeName(attribute.dataType()));
    p = Put(p, "\" Value=\"");
    p = PutEncoded(p, value);
    p = Put(p, "\" />\n");
    out.SetEnd(p);
  }
}

// Declared ahead because PutSequence and PutItem call each other; the recursion depth follows the
// sequence nesting.
void PutItem(MessageItem item, int indent, XmlTextBuffer& out);

void PutField(FieldItem field, int indent, XmlTextBuffer& out) {
  PutItemStart(indent, "<Field", field.tag(), "Qualifier", field.qualifier(), field.shortDescription(), out);
  int lineNumber = 0;
  for (const FieldLine line : field.lines()) {
    // "<Line LineNumber=\"" plus "\" >\n" is 22 bytes, within 24.
    char* p = out.Room(static_cast<std::size_t>(indent) + 24 + kNumberMax);
    p = PutIndent(p, indent);
    p = Put(p, "<Line LineNumber=\"");
    p = PutNumber(p, ++lineNumber);
    p = Put(p, "\" >\n");
    out.SetEnd(p);
    // Attributes stand 2 deeper than their Line, which stands at the field's column.
    PutAttributes(line, indent + 2, out);
    PutIndented(indent, "</Line>\n", out);
  }
  PutIndented(indent, "</Field>\n", out);
}

void PutSequence(SequenceItem sequence, int indent, XmlTextBuffer& out) {
  PutItemStart(indent, "<Sequence", sequence.tag(), "Name", sequence.name(), sequence.shortDescription(),
               out);
  for (const MessageItem child : sequence.children()) PutItem(child, indent + 2, out);
  PutIndented(indent, "</Sequence>\n", out);
}

void PutItem(MessageItem item, int indent, XmlTextBuffer& out) {
  if (item.isField()) {
    // Rebuilds a typed view over the same message and index, so the message must stay in place.
    PutField(FieldItem(&item.message(), item.index()), indent, out);
  } else {
    PutSequence(SequenceItem(&item.message(), item.index()), indent, out);
  }
}

void PutBasicHeader(const BasicHeaderRecord& header, XmlTextBuffer& out) {
  out.Append("<BasicHeaderBlock>\n");
  PutValueLine("BlockIdentifier", header.blockIdentifier, out);
  PutValueLine("ApplicationIdentifier", header.applicationIdentifier, out);
  PutValueLine("ServiceIdentifier", header.serviceIdentifier, out);
  PutValueLine("LTAddress", header.ltAddress, out);
  PutValueLine("SessionNumber", header.sessionNumber, out);
  PutValueLine("SequenceNumber", header.sequenceNumber, out);
  out.Append("</BasicHeaderBlock>\n");
}

void PutApplicationHeader(const ApplicationHeaderRecord& header, XmlTextBuffer& out) {
  out.Append("<ApplicationHeaderBlock>\n");
  PutValueLine("BlockIdentifier", header.blockIdentifier, out);
  PutValueLine("InputOutputIdentifier", header.inputOutputIdentifier, out);
  PutValueLine("MessageType", header.messageType, out);
  PutValueLine("MessagePriority", header.messagePriority, out);
  // Only "O" selects the output form; any other value, including empty, gets the input-form
  // fields.
  if (header.inputOutputIdentifier == "O") {
    PutValueLine("InputTime", header.inputTime, out);
    PutValueLine("MIR", header.mir, out);
    PutValueLine("OutputDate", header.outputDate, out);
    PutValueLine("OutputTime", header.outputTime, out);
  } else {
    PutValueLine("ReceiversAddress", header.receiversAddress, out);
    PutValueLine("DeliveryMonitoring", header.deliveryMonitoring, out);
    PutValueLine("ObsolescencePeriod", header.obsolescencePeriod, out);
  }
  out.Append("</ApplicationHeaderBlock>\n");
}

void PutUserHeader(const UserHeaderRecord& header, XmlTextBuffer& out) {
  out.Append("<UserHeaderBlock>\n");
  // Empty values are left out here and in the trailer, whereas every basic and application header
  // line is written even when empty.
  PutValueLineIfSet("ServiceIdentifier", header.serviceIdentifier, out);
  PutValueLineIfSet("BankingPriority", header.bankingPriority, out);
  PutValueLineIfSet("MessageUserReference", header.messageUserReference, out);
  PutValueLineIfSet("ValidationFlag", header.validationFlag, out);
  PutValueLineIfSet("AddresseeInformation", header.addresseeInformation, out);
  out.Append("</UserHeaderBlock>\n");
}

void PutTrailer(const TrailerRecord& trailer, XmlTextBuffer& out) {
  out.Append("<TrailerBlock>\n");
  PutValueLineIfSet("CHK-Trailer", trailer.chk, out);
  PutValueLineIfSet("MAC-Trailer", trailer.mac, out);
  PutValueLineIfSet("TNG-Trailer", trailer.tng, out);
  PutValueLineIfSet("PDE-Trailer", trailer.pde, out);
  PutValueLineIfSet("SYS-Trailer", trailer.sys, out);
  PutValueLineIfSet("PDM-Trailer", trailer.pdm, out);
  PutValueLineIfSet("DLM-Trailer", trailer.dlm, out);
  PutValueLineIfSet("PAC-Trailer", trailer.pac, out);
  PutValueLineIfSet("MRF-Trailer", trailer.mrf, out);
  out.Append("</TrailerBlock>\n");
}

std::string ToString(const XmlTextBuffer& buffer) { return std::string(buffer.view()); }

}  // namespace

void AppendLineAttributesXml(FieldLine line, int indent, XmlTextBuffer& out) {
  // Negative indents become 0 before reaching PutIndent.
  PutAttributes(line, std::max(indent, 0), out);
}

void AppendItemXml(MessageItem item, int indent, XmlTextBuffer& out) {
  PutItem(item, std::max(indent, 0), out);
}

void AppendSwiftMessageXml(const SwiftParsedMessage& message, XmlTextBuffer& out) {
  // The fixed text is 46 bytes, within the 56 allowed.
  char* p = out.Room(56 + kNumberMax + EncodedBound(message.messageType) + EncodedBound(message.description));
  p = Put(p, "<SwiftMessage Type=\"");
  p = PutEncoded(p, message.messageType);
  p = Put(p, "\" Description=\"");
  p = PutEncoded(p, message.description);
  p = Put(p, "\" Num=\"");
  p = PutNumber(p, message.number);
  p = Put(p, "\" >\n");
  out.SetEnd(p);
  // Each record is cut from its block text on every call: once per message.
  const BasicHeaderRecord basicHeader = message.BasicHeader();
  PutBasicHeader(basicHeader, out);
  const ApplicationHeaderRecord applicationHeader = message.ApplicationHeader();
  PutApplicationHeader(applicationHeader, out);
  const UserHeaderRecord userHeader = message.UserHeader();
  PutUserHeader(userHeader, out);
  out.Append("<TextBlock>\n");
  // Top-level items start at column 2; PutSequence adds 2 for each level.
  for (const MessageItem item : message.items()) PutItem(item, 2, out);
  out.Append("</TextBlock>\n");
  const TrailerRecord trailer = message.Trailer();
  PutTrailer(trailer, out);
  out.Append("</SwiftMessage>\n");
}

std::string GetSwiftMessageXml(const SwiftParsedMessage& message) {
  XmlTextBuffer buffer;
  AppendSwiftMessageXml(message, buffer);
  // Copies the buffer's contents into a new string.
  return ToString(buffer);
}

std::string GetItemXml(MessageItem item, int indent) {
  XmlTextBuffer buffer;
  AppendItemXml(item, indent, buffer);
  return ToString(buffer);
}

std::string GetLineAttributesXml(FieldLine line, int indent) {
  XmlTextBuffer buffer;
  AppendLineAttributesXml(line, indent, buffer);
  return ToString(buffer);
}

}  // namespace xmlexport
