#include "xml/MessageXmlWriter.h"

#include <charconv>
#include <string>

#include "base/SException.h"
#include "rules/GeneralTools.h"

namespace messagexml {
namespace {

// Where a value stands in the tree, for the error text only.
struct Site {
  MessageItem item;
  int line = 0;       // 1-based line of a field, 0 for the item itself
  int attribute = 0;  // 1-based attribute of that line, 0 for the line itself
};

std::string ItemName(MessageItem item) {
  if (const auto field = item.AsField()) {
    std::string name = "field " + std::string(field->tag());
    if (!field->qualifier().empty()) name += ":" + std::string(field->qualifier());
    return name;
  }
  return "sequence " + std::string(item.AsSequence()->name());
}

[[noreturn]] void FailValue(const SException& e, std::string_view value, const char* element,
                            const char* attribute, const Site* site) {
  std::string where = std::string(attribute) + " of ";
  if (site == nullptr) {
    where += element;
  } else {
    if (site->attribute > 0) where += "attr " + std::to_string(site->attribute) + " of ";
    if (site->line > 0) where += "line " + std::to_string(site->line) + " of ";
    where += ItemName(site->item);
  }
  THROW_SEXCEPTION(e.Message() + " Too long: " + where + " (" + std::to_string(value.size()) +
                   " characters).");
}

void PutValue(std::string_view value, const char* element, const char* attribute, const Site* site,
              std::string& out) {
  try {
    generaltools::AppendXmlEntitiesEncoded(value, out);
  } catch (const SException& e) {
    FailValue(e, value, element, attribute, site);
  }
}

void PutNumber(int value, std::string& out) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// The names of the data type codes, as the shared tools give them, made once.
std::string_view TypeName(int code) {
  static const std::string names[8] = {generaltools::DataTypeName(0), generaltools::DataTypeName(1),
                                       generaltools::DataTypeName(2), generaltools::DataTypeName(3),
                                       generaltools::DataTypeName(4), generaltools::DataTypeName(5),
                                       generaltools::DataTypeName(6), generaltools::DataTypeName(-1)};
  return names[code >= 0 && code < 7 ? code : 7];
}

// ` name="` + encoded value + `"`
void PutHeaderAttribute(const char* element, const char* name, std::string_view value, std::string& out) {
  out += ' ';
  out += name;
  out += "=\"";
  PutValue(value, element, name, nullptr, out);
  out += '"';
}

void PutHeaders(const SwiftParsedMessage& message, std::string& out) {
  const BasicHeaderRecord basic = message.BasicHeader();
  out += "<basicHeader";
  PutHeaderAttribute("basicHeader", "appIdentif", basic.applicationIdentifier, out);
  PutHeaderAttribute("basicHeader", "blkIdentif", basic.blockIdentifier, out);
  PutHeaderAttribute("basicHeader", "ltIdentif", basic.ltAddress, out);
  PutHeaderAttribute("basicHeader", "seqNum", basic.sequenceNumber, out);
  PutHeaderAttribute("basicHeader", "serviceIdentif", basic.serviceIdentifier, out);
  PutHeaderAttribute("basicHeader", "sessionNum", basic.sessionNumber, out);
  out += " />\n";

  // All eleven, whatever the direction: the ones that do not apply are empty.
  const ApplicationHeaderRecord appl = message.ApplicationHeader();
  out += "<applHeader";
  PutHeaderAttribute("applHeader", "blkIdentif", appl.blockIdentifier, out);
  PutHeaderAttribute("applHeader", "delivMonitoring", appl.deliveryMonitoring, out);
  PutHeaderAttribute("applHeader", "inOutIdentif", appl.inputOutputIdentifier, out);
  PutHeaderAttribute("applHeader", "inpTime", appl.inputTime, out);
  PutHeaderAttribute("applHeader", "msgPrio", appl.messagePriority, out);
  PutHeaderAttribute("applHeader", "msgType", appl.messageType, out);
  PutHeaderAttribute("applHeader", "mir", appl.mir, out);
  PutHeaderAttribute("applHeader", "obsPeriod", appl.obsolescencePeriod, out);
  PutHeaderAttribute("applHeader", "outpDate", appl.outputDate, out);
  PutHeaderAttribute("applHeader", "outpTime", appl.outputTime, out);
  PutHeaderAttribute("applHeader", "receiversAddr", appl.receiversAddress, out);
  out += " />\n";

  const UserHeaderRecord user = message.UserHeader();
  out += "<userHeader";
  PutHeaderAttribute("userHeader", "tag103", user.serviceIdentifier, out);
  PutHeaderAttribute("userHeader", "tag108", user.messageUserReference, out);
  PutHeaderAttribute("userHeader", "tag113", user.bankingPriority, out);
  PutHeaderAttribute("userHeader", "tag115", user.addresseeInformation, out);
  PutHeaderAttribute("userHeader", "tag119", user.validationFlag, out);
  out += " />\n";

  const TrailerRecord trailer = message.Trailer();
  out += "<trailer";
  PutHeaderAttribute("trailer", "chk", trailer.chk, out);
  PutHeaderAttribute("trailer", "dlm", trailer.dlm, out);
  PutHeaderAttribute("trailer", "mac", trailer.mac, out);
  PutHeaderAttribute("trailer", "mrf", trailer.mrf, out);
  PutHeaderAttribute("trailer", "pac", trailer.pac, out);
  PutHeaderAttribute("trailer", "pde", trailer.pde, out);
  PutHeaderAttribute("trailer", "pdm", trailer.pdm, out);
  PutHeaderAttribute("trailer", "sys", trailer.sys, out);
  PutHeaderAttribute("trailer", "tng", trailer.tng, out);
  out += " />\n";
}

void PutItem(MessageItem item, DocumentShape shape, std::string& out);

void PutField(FieldItem field, DocumentShape shape, std::string& out) {
  Site site{field};
  out += "<msgItem fld=\"1\" tag=\"";
  out += field.tag();
  out += "\" qlf=\"";
  out += field.qualifier();
  out += "\" desc=\"";
  PutValue(field.shortDescription(), "msgItem", "desc", &site, out);
  if (shape == DocumentShape::kImport) {
    out += "\" lvl=\"";
    PutNumber(field.level(), out);
  }
  out += "\" tagno=\"";
  out += field.tagNo();
  out += "\" level=\"";
  PutNumber(field.level(), out);
  out += "\" fln=\"";
  PutNumber(field.fieldLine(), out);
  out += "\">\n";
  for (const FieldLine line : field.lines()) {
    site.line = line.lineNumber();
    site.attribute = 0;
    out += "<line value=\"";
    PutValue(line.value(), "line", "value", &site, out);
    out += "\" seqn=\"";
    PutNumber(line.lineNumber(), out);
    out += "\">\n";
    for (const LineAttribute attribute : line.attributes()) {
      ++site.attribute;
      out += "  <attr value=\"";
      PutValue(attribute.value(), "attr", "value", &site, out);
      out += "\" desc=\"";
      PutValue(attribute.description(), "attr", "desc", &site, out);
      out += "\" type=\"";
      out += TypeName(attribute.dataType());
      out += "\" num=\"";
      PutNumber(attribute.number(), out);
      out += "\" msgLn=\"";
      PutNumber(attribute.messageLine(), out);
      out += "\" />\n";
    }
    out += "</line>\n";
  }
  out += "</msgItem>\n";
}

void PutSequence(SequenceItem sequence, DocumentShape shape, std::string& out) {
  const Site site{sequence};
  out += "<msgItem fld=\"0\" name=\"";
  out += sequence.name();
  out += "\" desc=\"";
  PutValue(sequence.shortDescription(), "msgItem", "desc", &site, out);
  out += "\" tag=\"";
  out += sequence.tag();
  out += shape == DocumentShape::kImport ? "\" tagno=\"" : "\" tagNo=\"";
  out += sequence.tagNo();
  out += "\" seqlevel=\"";
  PutNumber(sequence.level(), out);
  out += "\" >\n";
  for (const MessageItem child : sequence.children()) PutItem(child, shape, out);
  out += "</msgItem>\n";
}

void PutItem(MessageItem item, DocumentShape shape, std::string& out) {
  if (item.isField()) {
    PutField(FieldItem(&item.message(), item.index()), shape, out);
  } else {
    PutSequence(SequenceItem(&item.message(), item.index()), shape, out);
  }
}

}  // namespace

void AppendEncoded(std::string_view value, const char* element, const char* attribute, std::string& out) {
  PutValue(value, element, attribute, nullptr, out);
}

void AppendMsgElement(const SwiftParsedMessage& message, std::string_view matchKey, DocumentShape shape,
                      std::string& out) {
  out += "<msg type=\"";
  out += message.messageType;
  out += "\" descr=\"";
  PutValue(message.description, "msg", "descr", nullptr, out);
  out += "\" matchKey=\"";
  PutValue(matchKey, "msg", "matchKey", nullptr, out);
  out += "\" loadErr=\"";
  PutNumber(message.loadError, out);
  out += "\" errText=\"";
  PutValue(message.errorText, "msg", "errText", nullptr, out);
  out += "\" >\n";
  PutHeaders(message, out);
  for (const MessageItem item : message.items()) PutItem(item, shape, out);
  out += "</msg>\n";
}

}  // namespace messagexml
