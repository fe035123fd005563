#include "xml/MessageXmlWriter.h"

#include <charconv>
#include <cstring>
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

// The bytes that XmlEntitiesEncode replaces.
struct SpecialBytes {
  bool special[256] = {};
  constexpr SpecialBytes() {
    for (const unsigned char c : {'"', '\'', '&', '<', '>'}) special[c] = true;
  }
};
constexpr SpecialBytes kSpecial;

// Most values hold none of the five bytes: those are copied as they stand
// (what the encoder gives for them) in one pass; the others, and over-long
// ones, go through the shared encoder.
void PutValue(std::string_view value, const char* element, const char* attribute, const Site* site,
              XmlTextBuffer& out) {
  if (value.size() <= generaltools::kXmlEncodeMaxLength) {
    char* const start = out.Room(value.size());
    char* p = start;
    for (const char c : value) {
      if (kSpecial.special[static_cast<unsigned char>(c)]) break;
      *p++ = c;
    }
    if (static_cast<std::size_t>(p - start) == value.size()) {
      out.SetEnd(p);
      return;
    }
  }
  try {
    std::string encoded;
    generaltools::AppendXmlEntitiesEncoded(value, encoded);
    out.Append(encoded);
  } catch (const SException& e) {
    FailValue(e, value, element, attribute, site);
  }
}

void PutNumber(int value, XmlTextBuffer& out) {
  char* p = out.Room(16);
  out.SetEnd(std::to_chars(p, p + 16, value).ptr);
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
void PutHeaderAttribute(const char* element, const char* name, std::string_view value, XmlTextBuffer& out) {
  out.Append(" ");
  out.Append(name);
  out.Append("=\"");
  PutValue(value, element, name, nullptr, out);
  out.Append("\"");
}

void PutHeaders(const SwiftParsedMessage& message, XmlTextBuffer& out) {
  const BasicHeaderRecord basic = message.BasicHeader();
  out.Append("<basicHeader");
  PutHeaderAttribute("basicHeader", "appIdentif", basic.applicationIdentifier, out);
  PutHeaderAttribute("basicHeader", "blkIdentif", basic.blockIdentifier, out);
  PutHeaderAttribute("basicHeader", "ltIdentif", basic.ltAddress, out);
  PutHeaderAttribute("basicHeader", "seqNum", basic.sequenceNumber, out);
  PutHeaderAttribute("basicHeader", "serviceIdentif", basic.serviceIdentifier, out);
  PutHeaderAttribute("basicHeader", "sessionNum", basic.sessionNumber, out);
  out.Append(" />\n");

  // All eleven, whatever the direction: the ones that do not apply are empty.
  const ApplicationHeaderRecord appl = message.ApplicationHeader();
  out.Append("<applHeader");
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
  out.Append(" />\n");

  const UserHeaderRecord user = message.UserHeader();
  out.Append("<userHeader");
  PutHeaderAttribute("userHeader", "tag103", user.serviceIdentifier, out);
  PutHeaderAttribute("userHeader", "tag108", user.messageUserReference, out);
  PutHeaderAttribute("userHeader", "tag113", user.bankingPriority, out);
  PutHeaderAttribute("userHeader", "tag115", user.addresseeInformation, out);
  PutHeaderAttribute("userHeader", "tag119", user.validationFlag, out);
  out.Append(" />\n");

  const TrailerRecord trailer = message.Trailer();
  out.Append("<trailer");
  PutHeaderAttribute("trailer", "chk", trailer.chk, out);
  PutHeaderAttribute("trailer", "dlm", trailer.dlm, out);
  PutHeaderAttribute("trailer", "mac", trailer.mac, out);
  PutHeaderAttribute("trailer", "mrf", trailer.mrf, out);
  PutHeaderAttribute("trailer", "pac", trailer.pac, out);
  PutHeaderAttribute("trailer", "pde", trailer.pde, out);
  PutHeaderAttribute("trailer", "pdm", trailer.pdm, out);
  PutHeaderAttribute("trailer", "sys", trailer.sys, out);
  PutHeaderAttribute("trailer", "tng", trailer.tng, out);
  out.Append(" />\n");
}

void PutItem(MessageItem item, DocumentShape shape, XmlTextBuffer& out);

template <std::size_t N>
char* PutLiteral(char* p, const char (&literal)[N]) {
  std::memcpy(p, literal, N - 1);
  return p + (N - 1);
}

// Copies the value; nullptr when it holds a byte to encode.
char* PutPlain(char* p, std::string_view value) {
  for (const char c : value) {
    if (kSpecial.special[static_cast<unsigned char>(c)]) return nullptr;
    *p++ = c;
  }
  return p;
}

// The attr line in one piece when neither value nor description needs
// encoding (nearly always: attr lines are the bulk of a document); false,
// with nothing written, otherwise.
bool PutPlainAttr(LineAttribute attribute, XmlTextBuffer& out) {
  const std::string_view value = attribute.value();
  const std::string_view desc = attribute.description();
  if (value.size() > generaltools::kXmlEncodeMaxLength || desc.size() > generaltools::kXmlEncodeMaxLength) {
    return false;
  }
  const std::string_view type = TypeName(attribute.dataType());
  char* p = out.Room(value.size() + desc.size() + type.size() + 96);
  p = PutLiteral(p, "  <attr value=\"");
  if ((p = PutPlain(p, value)) == nullptr) return false;
  p = PutLiteral(p, "\" desc=\"");
  if ((p = PutPlain(p, desc)) == nullptr) return false;
  p = PutLiteral(p, "\" type=\"");
  std::memcpy(p, type.data(), type.size());
  p += type.size();
  p = PutLiteral(p, "\" num=\"");
  p = std::to_chars(p, p + 16, attribute.number()).ptr;
  p = PutLiteral(p, "\" msgLn=\"");
  p = std::to_chars(p, p + 16, attribute.messageLine()).ptr;
  p = PutLiteral(p, "\" />\n");
  out.SetEnd(p);
  return true;
}

// The line's start line in one piece when its value needs no encoding;
// false, with nothing written, otherwise.
bool PutPlainLineStart(FieldLine line, XmlTextBuffer& out) {
  const std::string_view value = line.value();
  if (value.size() > generaltools::kXmlEncodeMaxLength) return false;
  char* p = out.Room(value.size() + 48);
  p = PutLiteral(p, "<line value=\"");
  if ((p = PutPlain(p, value)) == nullptr) return false;
  p = PutLiteral(p, "\" seqn=\"");
  p = std::to_chars(p, p + 16, line.lineNumber()).ptr;
  p = PutLiteral(p, "\">\n");
  out.SetEnd(p);
  return true;
}

void PutField(FieldItem field, DocumentShape shape, XmlTextBuffer& out) {
  Site site{field};
  out.Append("<msgItem fld=\"1\" tag=\"");
  out.Append(field.tag());
  out.Append("\" qlf=\"");
  out.Append(field.qualifier());
  out.Append("\" desc=\"");
  PutValue(field.shortDescription(), "msgItem", "desc", &site, out);
  if (shape == DocumentShape::kImport) {
    out.Append("\" lvl=\"");
    PutNumber(field.level(), out);
  }
  out.Append("\" tagno=\"");
  out.Append(field.tagNo());
  out.Append("\" level=\"");
  PutNumber(field.level(), out);
  out.Append("\" fln=\"");
  PutNumber(field.fieldLine(), out);
  out.Append("\">\n");
  for (const FieldLine line : field.lines()) {
    site.line = line.lineNumber();
    site.attribute = 0;
    if (!PutPlainLineStart(line, out)) {
      out.Append("<line value=\"");
      PutValue(line.value(), "line", "value", &site, out);
      out.Append("\" seqn=\"");
      PutNumber(line.lineNumber(), out);
      out.Append("\">\n");
    }
    for (const LineAttribute attribute : line.attributes()) {
      ++site.attribute;
      if (PutPlainAttr(attribute, out)) continue;
      out.Append("  <attr value=\"");
      PutValue(attribute.value(), "attr", "value", &site, out);
      out.Append("\" desc=\"");
      PutValue(attribute.description(), "attr", "desc", &site, out);
      out.Append("\" type=\"");
      out.Append(TypeName(attribute.dataType()));
      out.Append("\" num=\"");
      PutNumber(attribute.number(), out);
      out.Append("\" msgLn=\"");
      PutNumber(attribute.messageLine(), out);
      out.Append("\" />\n");
    }
    out.Append("</line>\n");
  }
  out.Append("</msgItem>\n");
}

void PutSequence(SequenceItem sequence, DocumentShape shape, XmlTextBuffer& out) {
  const Site site{sequence};
  out.Append("<msgItem fld=\"0\" name=\"");
  out.Append(sequence.name());
  out.Append("\" desc=\"");
  PutValue(sequence.shortDescription(), "msgItem", "desc", &site, out);
  out.Append("\" tag=\"");
  out.Append(sequence.tag());
  out.Append(shape == DocumentShape::kImport ? "\" tagno=\"" : "\" tagNo=\"");
  out.Append(sequence.tagNo());
  out.Append("\" seqlevel=\"");
  PutNumber(sequence.level(), out);
  out.Append("\" >\n");
  for (const MessageItem child : sequence.children()) PutItem(child, shape, out);
  out.Append("</msgItem>\n");
}

void PutItem(MessageItem item, DocumentShape shape, XmlTextBuffer& out) {
  if (item.isField()) {
    PutField(FieldItem(&item.message(), item.index()), shape, out);
  } else {
    PutSequence(SequenceItem(&item.message(), item.index()), shape, out);
  }
}

}  // namespace

void AppendEncoded(std::string_view value, const char* element, const char* attribute, XmlTextBuffer& out) {
  PutValue(value, element, attribute, nullptr, out);
}

void AppendMsgElement(const SwiftParsedMessage& message, std::string_view matchKey, DocumentShape shape,
                      XmlTextBuffer& out) {
  out.Append("<msg type=\"");
  out.Append(message.messageType);
  out.Append("\" descr=\"");
  PutValue(message.description, "msg", "descr", nullptr, out);
  out.Append("\" matchKey=\"");
  PutValue(matchKey, "msg", "matchKey", nullptr, out);
  out.Append("\" loadErr=\"");
  PutNumber(message.loadError, out);
  out.Append("\" errText=\"");
  PutValue(message.errorText, "msg", "errText", nullptr, out);
  out.Append("\" >\n");
  PutHeaders(message, out);
  for (const MessageItem item : message.items()) PutItem(item, shape, out);
  out.Append("</msg>\n");
}

}  // namespace messagexml
