#include "xml/XmlLoadMessage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/AsciiCase.h"
#include "base/SException.h"
#include "model/HeaderRecords.h"
#include "rules/GeneralTools.h"
#include "xml/XmlLoadHeaders.h"

namespace xmlload {
namespace {

// A zero-terminated name equal to `name` without regard to ASCII case (no
// strlen: most names differ in their first bytes).
bool NameIs(const char* z, std::string_view name) {
  for (const char c : name) {
    if (asciicase::Lower(*z) != asciicase::Lower(c)) return false;  // also at the terminator
    ++z;
  }
  return *z == '\0';
}

// The attributes of the element named by `names`, in one pass over its
// attributes (an element carries at most a dozen).
template <std::size_t N>
void FindAttributes(pugi::xml_node element, const std::string_view (&names)[N], pugi::xml_attribute (&found)[N]) {
  bool have[N] = {};
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    for (std::size_t i = 0; i < N; ++i) {
      if (!have[i] && NameIs(name, names[i])) {
        found[i] = attribute;
        have[i] = true;
        break;
      }
    }
  }
}

std::string_view ValueOf(pugi::xml_attribute attribute) { return attribute.value(); }

[[noreturn]] void Fail(const Place& place, pugi::xml_node node, const std::string& what) {
  THROW_SEXCEPTION(kErrorPrefix + Where(place, node) + ": " + what);
}

int Integer(pugi::xml_node element, pugi::xml_attribute attribute, const Place& place, long min, long max) {
  const std::string_view text = attribute.value();
  int value = 0;
  const Decimal read = ReadDecimal(text, min, max, &value);
  if (read != Decimal::kNumber) {
    Fail(place, element,
         "the attribute " + std::string(attribute.name()) + "=\"" + std::string(text) + "\" of the element <" +
             element.name() + "> is " + (read == Decimal::kOutOfRange ? "out of range." : "not a number."));
  }
  return value;
}

constexpr long kLevelMin = std::numeric_limits<std::int16_t>::min();
constexpr long kLevelMax = std::numeric_limits<std::int16_t>::max();

}  // namespace

Decimal ReadDecimal(std::string_view text, long min, long max, int* result) {
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) {  // missing or empty
    *result = 0;
    return Decimal::kNumber;
  }
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  long value = 0;
  const std::size_t digits = at;
  bool inRange = true;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > std::numeric_limits<int>::max() + 1L) inRange = false, value = std::numeric_limits<int>::max() + 1L;
  }
  const bool number = at > digits && text.find_first_not_of(" \t\r\n", at) == std::string_view::npos;
  if (!number) return Decimal::kNotANumber;
  if (negative) value = -value;
  if (!inRange || value < min || value > max) return Decimal::kOutOfRange;
  *result = static_cast<int>(value);
  return Decimal::kNumber;
}

std::string Where(const Place& place, pugi::xml_node node) {
  long line = place.firstLine;
  const std::ptrdiff_t offset = node.offset_debug();
  if (offset > 0) {
    const std::size_t end = std::min(static_cast<std::size_t>(offset), place.text.size());
    line += static_cast<long>(std::count(place.text.begin(), place.text.begin() + end, '\n'));
  }
  std::string where = "line " + std::to_string(line);
  if (place.messageNumber > 0) where += ", message " + std::to_string(place.messageNumber);
  return where;
}

pugi::xml_attribute FindAttribute(pugi::xml_node element, std::string_view name) {
  const std::string_view names[] = {name};
  pugi::xml_attribute found[1];
  FindAttributes(element, names, found);
  return found[0];
}

int ReadInteger(pugi::xml_node element, std::string_view name, const Place& place, long min, long max) {
  return Integer(element, FindAttribute(element, name), place, min, max);
}

namespace {

// The header elements and the attributes each one reads, in the order of the
// scanner's slots (XmlLoadScan.h).
constexpr const char* kHeaderElements[ScannedMessage::kHeaders] = {"basicHeader", "applHeader", "userHeader",
                                                                   "trailer"};
constexpr std::string_view kBasicNames[] = {"appIdentif", "blkIdentif", "ltIdentif",
                                            "seqNum",     "serviceIdentif", "sessionNum"};
constexpr std::string_view kApplicationNames[] = {"blkIdentif", "delivMonitoring", "inOutIdentif", "inpTime",
                                                  "msgPrio",    "msgType",         "mir",          "obsPeriod",
                                                  "outpDate",   "outpTime",        "receiversAddr"};
constexpr std::string_view kUserNames[] = {"tag103", "tag108", "tag113", "tag115", "tag119"};
constexpr std::string_view kTrailerNames[] = {"chk", "dlm", "mac", "mrf", "pac", "pde", "pdm", "sys", "tng"};

using HeaderValues = std::string_view[ScannedMessage::kHeaders][ScannedMessage::kHeaderSlots];

template <std::size_t N>
void HeaderFrom(pugi::xml_node msg, int header, const std::string_view (&names)[N], HeaderValues& values) {
  const pugi::xml_node e = msg.child(kHeaderElements[header]);
  if (!e) return;
  pugi::xml_attribute a[N];
  FindAttributes(e, names, a);
  for (std::size_t i = 0; i < N; ++i) values[header][i] = ValueOf(a[i]);
}

void SetHeaders(SwiftParsedMessage& message, const HeaderValues& h, const std::shared_ptr<MessageStorage>& storage) {
  BasicHeaderRecord basic;
  {
    const auto& v = h[ScannedMessage::kBasic];
    basic.applicationIdentifier = v[0];
    basic.blockIdentifier = v[1];
    basic.ltAddress = v[2];
    basic.sequenceNumber = v[3];
    basic.serviceIdentifier = v[4];
    basic.sessionNumber = v[5];
  }
  ApplicationHeaderRecord application;
  {
    const auto& v = h[ScannedMessage::kApplication];
    application.blockIdentifier = v[0];
    application.deliveryMonitoring = v[1];
    application.inputOutputIdentifier = v[2];
    application.inputTime = v[3];
    application.messagePriority = v[4];
    application.messageType = v[5];
    application.mir = v[6];
    application.obsolescencePeriod = v[7];
    application.outputDate = v[8];
    application.outputTime = v[9];
    application.receiversAddress = v[10];
  }
  UserHeaderRecord user;
  {
    const auto& v = h[ScannedMessage::kUser];
    user.serviceIdentifier = v[0];
    user.messageUserReference = v[1];
    user.bankingPriority = v[2];
    user.addresseeInformation = v[3];
    user.validationFlag = v[4];
  }
  TrailerRecord trailer;
  {
    const auto& v = h[ScannedMessage::kTrailer];
    trailer.chk = v[0];
    trailer.dlm = v[1];
    trailer.mac = v[2];
    trailer.mrf = v[3];
    trailer.pac = v[4];
    trailer.pde = v[5];
    trailer.pdm = v[6];
    trailer.sys = v[7];
    trailer.tng = v[8];
  }

  // The header values live in block texts that cut back to them; there is
  // no text block (the items carry their values).
  const std::string texts[] = {ComposeBasicHeader(basic), ComposeApplicationHeader(application),
                               ComposeUserHeader(user), ComposeTrailer(trailer)};
  if (storage) {
    std::string_view stored[4];
    for (int i = 0; i < 4; ++i) stored[i] = texts[i].empty() ? std::string_view() : storage->texts.Store(texts[i]);
    message.SetBlockTexts(storage, stored[0], stored[1], stored[2], std::string_view(), stored[3]);
  } else {
    message.SetBlockTexts(texts[0], texts[1], texts[2], std::string_view(), texts[3]);
  }
}

void SetValues(SwiftParsedMessage& message, const std::string_view (&v)[ScannedMessage::kMessageSlots],
               int loadError) {
  message.messageType = v[ScannedMessage::kType];
  message.description = SharedText(v[ScannedMessage::kDescr]);
  message.matchKey = v[ScannedMessage::kMatchKey];
  message.loadError = loadError;
  message.errorText = v[ScannedMessage::kErrText];
}

}  // namespace

SwiftParsedMessage MessageReader::Read(pugi::xml_node msg, const Place& place,
                                       const std::shared_ptr<MessageStorage>& storage) {
  SwiftParsedMessage message;
  {
    static constexpr std::string_view names[] = {"type", "descr", "matchKey", "loadErr", "errText"};
    pugi::xml_attribute a[5];
    FindAttributes(msg, names, a);
    const std::string_view values[] = {ValueOf(a[0]), ValueOf(a[1]), ValueOf(a[2]), ValueOf(a[3]), ValueOf(a[4])};
    SetValues(message, values,
              Integer(msg, a[3], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  HeaderValues headers = {};
  HeaderFrom(msg, ScannedMessage::kBasic, kBasicNames, headers);
  HeaderFrom(msg, ScannedMessage::kApplication, kApplicationNames, headers);
  HeaderFrom(msg, ScannedMessage::kUser, kUserNames, headers);
  HeaderFrom(msg, ScannedMessage::kTrailer, kTrailerNames, headers);
  SetHeaders(message, headers, storage);

  message.UseBuffers(std::move(buffers_));
  for (pugi::xml_node item = msg.child("msgItem"); item; item = item.next_sibling("msgItem")) {
    message.Attach(ReadItem(message, item, place, 1));
  }
  if (storage) buffers_ = message.Freeze();
  return message;
}

SwiftParsedMessage MessageReader::Build(const ScannedMessage& scanned, const std::shared_ptr<MessageStorage>& storage) {
  SwiftParsedMessage message;
  SetValues(message, scanned.values, scanned.loadError);
  SetHeaders(message, scanned.headers, storage);
  message.UseBuffers(std::move(buffers_));
  for (std::uint32_t i = 0; i < scanned.items.size(); i = scanned.items[i].end) {
    message.Attach(BuildItem(message, scanned, i));
  }
  if (storage) buffers_ = message.Freeze();
  return message;
}

std::uint32_t MessageReader::BuildItem(SwiftParsedMessage& message, const ScannedMessage& scanned, std::uint32_t at) {
  using S = ScannedMessage;
  const S::Item& item = scanned.items[at];
  const std::string_view* v = item.values;
  if (!item.field) {
    const std::uint32_t index =
        message.NewSequence(
        cache_.Spec(v[S::kTag], v[S::kTagNo], v[S::kName], v[S::kDesc]), item.level);
    for (std::uint32_t i = at + 1; i < item.end; i = scanned.items[i].end) {
      message.Attach(index, BuildItem(message, scanned, i));
    }
    return index;
  }
  lineValues_.clear();
  for (std::uint32_t n = 0; n < item.lineCount; ++n) lineValues_.push_back(scanned.lines[item.firstLine + n].value);
  const std::uint32_t index = message.NewField(v[S::kQlf], item.fieldLine, lineValues_);
  tree::ItemRecord& record = message.MutableItem(index);
  record.spec = cache_.Spec(v[S::kTag], v[S::kTagNo], std::string_view(), v[S::kDesc]);
  record.level = static_cast<std::int16_t>(item.level);
  const std::uint32_t firstLine = record.first;
  for (std::uint32_t n = 0; n < item.lineCount; ++n) {
    const S::Line& line = scanned.lines[item.firstLine + n];
    for (std::uint32_t k = 0; k < line.attributeCount; ++k) {
      const S::Attribute& a = scanned.attributes[line.firstAttribute + k];
      message.AddAttribute(firstLine + n, a.value, cache_.Label(a.description), generaltools::DataTypeCode(a.type),
                           a.number);
    }
  }
  return index;
}

std::uint32_t MessageReader::ReadItem(SwiftParsedMessage& message, pugi::xml_node item, const Place& place,
                                      int depth) {
  if (depth > kMaxItemDepth) {
    Fail(place, item, "items are nested deeper than " + std::to_string(kMaxItemDepth) + " levels.");
  }
  static constexpr std::string_view names[] = {"fld", "name", "desc", "tag", "tagno", "seqlevel"};
  pugi::xml_attribute a[6];
  FindAttributes(item, names, a);
  if (ValueOf(a[0]) == "1") return ReadField(message, item, place);
  const int level = Integer(item, a[5], place, kLevelMin, kLevelMax);
  const std::uint32_t index = message.NewSequence(
      cache_.Spec(ValueOf(a[3]), ValueOf(a[4]), ValueOf(a[1]), ValueOf(a[2])),
      level);
  for (pugi::xml_node child = item.child("msgItem"); child; child = child.next_sibling("msgItem")) {
    message.Attach(index, ReadItem(message, child, place, depth + 1));
  }
  return index;
}

std::uint32_t MessageReader::ReadField(SwiftParsedMessage& message, pugi::xml_node item, const Place& place) {
  static constexpr std::string_view names[] = {"tag", "qlf", "desc", "tagno", "level", "fln"};
  pugi::xml_attribute a[6];
  FindAttributes(item, names, a);
  const int level = Integer(item, a[4], place, kLevelMin, kLevelMax);
  const int fieldLine = Integer(item, a[5], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());

  // A line's number and an attribute's message line are where the model
  // places them (the line's position in the field, the field's line), so
  // they are checked as numbers but not kept.
  lineValues_.clear();
  lineNodes_.clear();
  for (pugi::xml_node line = item.child("line"); line; line = line.next_sibling("line")) {
    static constexpr std::string_view lineNames[] = {"value", "seqn"};
    pugi::xml_attribute l[2];
    FindAttributes(line, lineNames, l);
    Integer(line, l[1], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    lineValues_.push_back(ValueOf(l[0]));
    lineNodes_.push_back(line);
  }
  const std::uint32_t index = message.NewField(ValueOf(a[1]), fieldLine, lineValues_);
  tree::ItemRecord& record = message.MutableItem(index);
  record.spec = cache_.Spec(ValueOf(a[0]), ValueOf(a[3]), std::string_view(), ValueOf(a[2]));
  record.level = static_cast<std::int16_t>(level);
  const std::uint32_t firstLine = record.first;

  for (std::size_t n = 0; n < lineNodes_.size(); ++n) {
    for (pugi::xml_node attr = lineNodes_[n].child("attr"); attr; attr = attr.next_sibling("attr")) {
      static constexpr std::string_view attrNames[] = {"value", "desc", "type", "num", "msgLn"};
      pugi::xml_attribute v[5];
      FindAttributes(attr, attrNames, v);
      const int number = Integer(attr, v[3], place, kLevelMin, kLevelMax);
      Integer(attr, v[4], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      const std::uint32_t label = cache_.Label(ValueOf(v[1]));
      message.AddAttribute(firstLine + static_cast<std::uint32_t>(n), ValueOf(v[0]), label,
                           generaltools::DataTypeCode(ValueOf(v[2])), number);
    }
  }
  return index;
}

}  // namespace xmlload
