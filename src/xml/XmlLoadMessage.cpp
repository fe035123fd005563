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
  std::size_t at = text.find_first_not_of(" \t\r\n");
  if (at == std::string_view::npos) return 0;  // missing or empty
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
  if (negative) value = -value;
  if (!number || !inRange || value < min || value > max) {
    Fail(place, element,
         "the attribute " + std::string(attribute.name()) + "=\"" + std::string(text) + "\" of the element <" +
             element.name() + "> is " + (number ? "out of range." : "not a number."));
  }
  return static_cast<int>(value);
}

constexpr long kLevelMin = std::numeric_limits<std::int16_t>::min();
constexpr long kLevelMax = std::numeric_limits<std::int16_t>::max();

}  // namespace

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

SwiftParsedMessage MessageReader::Read(pugi::xml_node msg, const Place& place,
                                       const std::shared_ptr<MessageStorage>& storage) {
  SwiftParsedMessage message;
  {
    static constexpr std::string_view names[] = {"type", "descr", "matchKey", "loadErr", "errText"};
    pugi::xml_attribute a[5];
    FindAttributes(msg, names, a);
    message.messageType = ValueOf(a[0]);
    message.description = SharedText(ValueOf(a[1]));
    message.matchKey = ValueOf(a[2]);
    message.loadError = Integer(msg, a[3], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    message.errorText = ValueOf(a[4]);
  }

  BasicHeaderRecord basic;
  if (const pugi::xml_node e = msg.child("basicHeader")) {
    static constexpr std::string_view names[] = {"appIdentif", "blkIdentif",     "ltIdentif",
                                                 "seqNum",     "serviceIdentif", "sessionNum"};
    pugi::xml_attribute a[6];
    FindAttributes(e, names, a);
    basic.applicationIdentifier = ValueOf(a[0]);
    basic.blockIdentifier = ValueOf(a[1]);
    basic.ltAddress = ValueOf(a[2]);
    basic.sequenceNumber = ValueOf(a[3]);
    basic.serviceIdentifier = ValueOf(a[4]);
    basic.sessionNumber = ValueOf(a[5]);
  }
  ApplicationHeaderRecord application;
  if (const pugi::xml_node e = msg.child("applHeader")) {
    static constexpr std::string_view names[] = {"blkIdentif", "delivMonitoring", "inOutIdentif", "inpTime",
                                                 "msgPrio",    "msgType",         "mir",          "obsPeriod",
                                                 "outpDate",   "outpTime",        "receiversAddr"};
    pugi::xml_attribute a[11];
    FindAttributes(e, names, a);
    application.blockIdentifier = ValueOf(a[0]);
    application.deliveryMonitoring = ValueOf(a[1]);
    application.inputOutputIdentifier = ValueOf(a[2]);
    application.inputTime = ValueOf(a[3]);
    application.messagePriority = ValueOf(a[4]);
    application.messageType = ValueOf(a[5]);
    application.mir = ValueOf(a[6]);
    application.obsolescencePeriod = ValueOf(a[7]);
    application.outputDate = ValueOf(a[8]);
    application.outputTime = ValueOf(a[9]);
    application.receiversAddress = ValueOf(a[10]);
  }
  UserHeaderRecord user;
  if (const pugi::xml_node e = msg.child("userHeader")) {
    static constexpr std::string_view names[] = {"tag103", "tag108", "tag113", "tag115", "tag119"};
    pugi::xml_attribute a[5];
    FindAttributes(e, names, a);
    user.serviceIdentifier = ValueOf(a[0]);
    user.messageUserReference = ValueOf(a[1]);
    user.bankingPriority = ValueOf(a[2]);
    user.addresseeInformation = ValueOf(a[3]);
    user.validationFlag = ValueOf(a[4]);
  }
  TrailerRecord trailer;
  if (const pugi::xml_node e = msg.child("trailer")) {
    static constexpr std::string_view names[] = {"chk", "dlm", "mac", "mrf", "pac", "pde", "pdm", "sys", "tng"};
    pugi::xml_attribute a[9];
    FindAttributes(e, names, a);
    trailer.chk = ValueOf(a[0]);
    trailer.dlm = ValueOf(a[1]);
    trailer.mac = ValueOf(a[2]);
    trailer.mrf = ValueOf(a[3]);
    trailer.pac = ValueOf(a[4]);
    trailer.pde = ValueOf(a[5]);
    trailer.pdm = ValueOf(a[6]);
    trailer.sys = ValueOf(a[7]);
    trailer.tng = ValueOf(a[8]);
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

  message.UseBuffers(std::move(buffers_));
  for (pugi::xml_node item = msg.child("msgItem"); item; item = item.next_sibling("msgItem")) {
    message.Attach(ReadItem(message, item, place, 1));
  }
  if (storage) buffers_ = message.Freeze();
  return message;
}

std::uint32_t MessageReader::Label(std::string_view description) {
  const auto found = labels_.find(description);
  if (found != labels_.end()) return found->second;
  const std::uint32_t label = AttributeLabel::Intern({SharedText(description), SharedText()});
  // Bounded: a document of endless distinct descriptions is not cached.
  if (labels_.size() < 65536) labels_.emplace(std::string(description), label);
  return label;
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
      ItemSpec::Intern({SharedText(ValueOf(a[3])), SharedText(ValueOf(a[4])), SharedText(ValueOf(a[1])),
                        SharedText(ValueOf(a[2])), SharedText()}),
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
  record.spec = ItemSpec::Intern(
      {SharedText(ValueOf(a[0])), SharedText(ValueOf(a[3])), SharedText(), SharedText(ValueOf(a[2])), SharedText()});
  record.level = static_cast<std::int16_t>(level);
  const std::uint32_t firstLine = record.first;

  for (std::size_t n = 0; n < lineNodes_.size(); ++n) {
    for (pugi::xml_node attr = lineNodes_[n].child("attr"); attr; attr = attr.next_sibling("attr")) {
      static constexpr std::string_view attrNames[] = {"value", "desc", "type", "num", "msgLn"};
      pugi::xml_attribute v[5];
      FindAttributes(attr, attrNames, v);
      const int number = Integer(attr, v[3], place, kLevelMin, kLevelMax);
      Integer(attr, v[4], place, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      const std::uint32_t label = Label(ValueOf(v[1]));
      message.AddAttribute(firstLine + static_cast<std::uint32_t>(n), ValueOf(v[0]), label,
                           generaltools::DataTypeCode(ValueOf(v[2])), number);
    }
  }
  return index;
}

}  // namespace xmlload
