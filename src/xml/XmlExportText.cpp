#include "xml/XmlExportText.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "rules/GeneralTools.h"

namespace xmlexport {
namespace {

using namespace std::string_view_literals;

// The shared encoder refuses long texts; entities are per byte, so encoding
// in pieces gives the same bytes as encoding the whole.
void AppendEncoded(std::string_view text, std::string& out) {
  while (text.size() > generaltools::kXmlEncodeMaxLength) {
    generaltools::AppendXmlEntitiesEncoded(text.substr(0, generaltools::kXmlEncodeMaxLength), out);
    text.remove_prefix(generaltools::kXmlEncodeMaxLength);
  }
  generaltools::AppendXmlEntitiesEncoded(text, out);
}

void AppendNumber(int value, std::string& out) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendIndent(int indent, std::string& out) {
  if (indent > 0) out.append(static_cast<std::size_t>(indent), ' ');
}

// "  <Name>value</Name>\n"
void AppendValueLine(std::string_view name, std::string_view value, std::string& out) {
  out += "  <"sv;
  out += name;
  out += '>';
  AppendEncoded(value, out);
  out += "</"sv;
  out += name;
  out += ">\n"sv;
}

void AppendValueLineIfSet(std::string_view name, std::string_view value, std::string& out) {
  if (!value.empty()) AppendValueLine(name, value, out);
}

void AppendField(const FieldItem& field, int indent, std::string& out) {
  AppendIndent(indent, out);
  out += "<Field Tag=\""sv;
  AppendEncoded(field.tag, out);
  out += "\" Qualifier=\""sv;
  AppendEncoded(field.qualifier, out);
  out += "\" ShortDesc=\""sv;
  AppendEncoded(field.shortDescription, out);
  out += "\" >\n"sv;
  int lineNumber = 0;
  for (const FieldLine& line : field.lines) {
    AppendIndent(indent, out);
    out += "<Line LineNumber=\""sv;
    AppendNumber(++lineNumber, out);
    out += "\" >\n"sv;
    AppendLineAttributesXml(line, indent + 2, out);
    AppendIndent(indent, out);
    out += "</Line>\n"sv;
  }
  AppendIndent(indent, out);
  out += "</Field>\n"sv;
}

void AppendSequence(const SequenceItem& sequence, int indent, std::string& out) {
  AppendIndent(indent, out);
  out += "<Sequence Tag=\""sv;
  AppendEncoded(sequence.tag, out);
  out += "\" Name=\""sv;
  AppendEncoded(sequence.name, out);
  out += "\" ShortDesc=\""sv;
  AppendEncoded(sequence.shortDescription, out);
  out += "\" >\n"sv;
  for (const auto& child : sequence.children) {
    if (child) AppendItemXml(*child, indent + 2, out);
  }
  AppendIndent(indent, out);
  out += "</Sequence>\n"sv;
}

void AppendBasicHeader(const BasicHeaderRecord& header, std::string& out) {
  out += "<BasicHeaderBlock>\n"sv;
  AppendValueLine("BlockIdentifier"sv, header.blockIdentifier, out);
  AppendValueLine("ApplicationIdentifier"sv, header.applicationIdentifier, out);
  AppendValueLine("ServiceIdentifier"sv, header.serviceIdentifier, out);
  AppendValueLine("LTAddress"sv, header.ltAddress, out);
  AppendValueLine("SessionNumber"sv, header.sessionNumber, out);
  AppendValueLine("SequenceNumber"sv, header.sequenceNumber, out);
  out += "</BasicHeaderBlock>\n"sv;
}

void AppendApplicationHeader(const ApplicationHeaderRecord& header, std::string& out) {
  out += "<ApplicationHeaderBlock>\n"sv;
  AppendValueLine("BlockIdentifier"sv, header.blockIdentifier, out);
  AppendValueLine("InputOutputIdentifier"sv, header.inputOutputIdentifier, out);
  AppendValueLine("MessageType"sv, header.messageType, out);
  AppendValueLine("MessagePriority"sv, header.messagePriority, out);
  if (header.inputOutputIdentifier == "O") {
    AppendValueLine("InputTime"sv, header.inputTime, out);
    AppendValueLine("MIR"sv, header.mir, out);
    AppendValueLine("OutputDate"sv, header.outputDate, out);
    AppendValueLine("OutputTime"sv, header.outputTime, out);
  } else {
    AppendValueLine("ReceiversAddress"sv, header.receiversAddress, out);
    AppendValueLine("DeliveryMonitoring"sv, header.deliveryMonitoring, out);
    AppendValueLine("ObsolescencePeriod"sv, header.obsolescencePeriod, out);
  }
  out += "</ApplicationHeaderBlock>\n"sv;
}

void AppendUserHeader(const UserHeaderRecord& header, std::string& out) {
  out += "<UserHeaderBlock>\n"sv;
  AppendValueLineIfSet("ServiceIdentifier"sv, header.serviceIdentifier, out);
  AppendValueLineIfSet("BankingPriority"sv, header.bankingPriority, out);
  AppendValueLineIfSet("MessageUserReference"sv, header.messageUserReference, out);
  AppendValueLineIfSet("ValidationFlag"sv, header.validationFlag, out);
  AppendValueLineIfSet("AddresseeInformation"sv, header.addresseeInformation, out);
  out += "</UserHeaderBlock>\n"sv;
}

void AppendTrailer(const TrailerRecord& trailer, std::string& out) {
  out += "<TrailerBlock>\n"sv;
  AppendValueLineIfSet("CHK-Trailer"sv, trailer.chk, out);
  AppendValueLineIfSet("MAC-Trailer"sv, trailer.mac, out);
  AppendValueLineIfSet("TNG-Trailer"sv, trailer.tng, out);
  AppendValueLineIfSet("PDE-Trailer"sv, trailer.pde, out);
  AppendValueLineIfSet("SYS-Trailer"sv, trailer.sys, out);
  AppendValueLineIfSet("PDM-Trailer"sv, trailer.pdm, out);
  AppendValueLineIfSet("DLM-Trailer"sv, trailer.dlm, out);
  AppendValueLineIfSet("PAC-Trailer"sv, trailer.pac, out);
  AppendValueLineIfSet("MRF-Trailer"sv, trailer.mrf, out);
  out += "</TrailerBlock>\n"sv;
}

}  // namespace

void AppendLineAttributesXml(const FieldLine& line, int indent, std::string& out) {
  indent = std::max(indent, 0);
  int number = 0;
  for (const LineAttribute& attribute : line.attributes) {
    AppendIndent(indent, out);
    out += "<Attribute AttrNumber=\""sv;
    AppendNumber(++number, out);
    out += "\" Type=\""sv;
    out += generaltools::DataTypeName(attribute.dataType);
    out += "\" Value=\""sv;
    AppendEncoded(attribute.value, out);
    out += "\" />\n"sv;
  }
}

void AppendItemXml(const MessageItem& item, int indent, std::string& out) {
  indent = std::max(indent, 0);
  if (const FieldItem* field = item.AsField()) {
    AppendField(*field, indent, out);
  } else {
    AppendSequence(*item.AsSequence(), indent, out);
  }
}

void AppendSwiftMessageXml(const SwiftParsedMessage& message, std::string& out) {
  out += "<SwiftMessage Type=\""sv;
  AppendEncoded(message.messageType, out);
  out += "\" Description=\""sv;
  AppendEncoded(message.description, out);
  out += "\" Num=\""sv;
  AppendNumber(message.number, out);
  out += "\" >\n"sv;
  AppendBasicHeader(message.basicHeader, out);
  AppendApplicationHeader(message.applicationHeader, out);
  AppendUserHeader(message.userHeader, out);
  out += "<TextBlock>\n"sv;
  for (const auto& item : message.items) {
    if (item) AppendItemXml(*item, 2, out);
  }
  out += "</TextBlock>\n"sv;
  AppendTrailer(message.trailer, out);
  out += "</SwiftMessage>\n"sv;
}

std::string GetSwiftMessageXml(const SwiftParsedMessage& message) {
  std::string out;
  AppendSwiftMessageXml(message, out);
  return out;
}

std::string GetItemXml(const MessageItem& item, int indent) {
  std::string out;
  AppendItemXml(item, indent, out);
  return out;
}

std::string GetLineAttributesXml(const FieldLine& line, int indent) {
  std::string out;
  AppendLineAttributesXml(line, indent, out);
  return out;
}

}  // namespace xmlexport
