#include "xml/XmlLoadHeaders.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "model/HeaderValues.h"

namespace xmlload {
namespace {

// A value and the positions it is cut from.
struct Slot {
  std::size_t position;
  std::size_t width;
  const std::string* value;
};

// "{" + block identifier + ":" and the values at their positions; positions
// no value covers are blanks.
std::string Place(const std::string& blockIdentifier, std::initializer_list<Slot> slots) {
  std::string text = "{";
  text += blockIdentifier.empty() ? std::string(" ") : blockIdentifier.substr(0, 1);
  text += ':';
  for (const Slot& slot : slots) {
    if (slot.value->empty()) continue;
    const std::string_view value = std::string_view(*slot.value).substr(0, slot.width);
    if (text.size() < slot.position + value.size()) text.resize(slot.position + value.size(), ' ');
    text.replace(slot.position, value.size(), value);
  }
  return text;
}

// The text with a closing brace when that still cuts to the same values (a
// value cut from the position after the last one would take the brace),
// else without.
template <class CutsBack>
std::string Closed(std::string text, CutsBack cutsBack) {
  std::string closed = text + "}";
  if (cutsBack(closed)) return closed;
  if (cutsBack(text)) return text;
  return closed;
}

bool Equal(const BasicHeaderRecord& a, const BasicHeaderRecord& b) {
  return a.blockIdentifier == b.blockIdentifier && a.applicationIdentifier == b.applicationIdentifier &&
         a.serviceIdentifier == b.serviceIdentifier && a.ltAddress == b.ltAddress &&
         a.sessionNumber == b.sessionNumber && a.sequenceNumber == b.sequenceNumber;
}

bool Equal(const ApplicationHeaderRecord& a, const ApplicationHeaderRecord& b) {
  return a.blockIdentifier == b.blockIdentifier && a.inputOutputIdentifier == b.inputOutputIdentifier &&
         a.messageType == b.messageType && a.messagePriority == b.messagePriority &&
         a.receiversAddress == b.receiversAddress && a.deliveryMonitoring == b.deliveryMonitoring &&
         a.obsolescencePeriod == b.obsolescencePeriod && a.inputTime == b.inputTime && a.mir == b.mir &&
         a.outputDate == b.outputDate && a.outputTime == b.outputTime;
}

// Tagged values as "{tag:value}" inside "{<block>:" ... "}".
std::string Tagged(char block, std::initializer_list<std::pair<const char*, const std::string*>> tags) {
  bool any = false;
  for (const auto& [tag, value] : tags) any = any || !value->empty();
  if (!any) return std::string();
  std::string text = {'{', block, ':'};
  for (const auto& [tag, value] : tags) {
    if (value->empty()) continue;
    text += '{';
    text += tag;
    text += ':';
    text += *value;
    text += '}';
  }
  text += '}';
  return text;
}

}  // namespace

std::string ComposeBasicHeader(const BasicHeaderRecord& v) {
  if (Equal(v, BasicHeaderRecord{})) return std::string();
  const std::string text = Place(v.blockIdentifier, {{3, 1, &v.applicationIdentifier},
                                                     {4, 2, &v.serviceIdentifier},
                                                     {6, 12, &v.ltAddress},
                                                     {18, 4, &v.sessionNumber},
                                                     {22, 6, &v.sequenceNumber}});
  return Closed(text, [&v](std::string_view t) { return Equal(ExtractBasicHeaderValues(t), v); });
}

std::string ComposeApplicationHeader(const ApplicationHeaderRecord& v) {
  if (Equal(v, ApplicationHeaderRecord{})) return std::string();
  const std::string& io = v.inputOutputIdentifier;
  std::string text;
  if (io == "O") {
    text = Place(v.blockIdentifier, {{3, 1, &io},
                                     {4, 3, &v.messageType},
                                     {7, 10, &v.inputTime},
                                     {17, 22, &v.mir},
                                     {39, 6, &v.outputDate},
                                     {45, 4, &v.outputTime},
                                     {49, 1, &v.messagePriority}});
  } else {
    // An input header; without "I" the output values are cut from the same
    // positions too, so they are placed after the input ones.
    text = Place(v.blockIdentifier, {{3, 1, &io},
                                     {4, 3, &v.messageType},
                                     {7, 12, &v.receiversAddress},
                                     {19, 1, &v.messagePriority},
                                     {20, 1, &v.deliveryMonitoring},
                                     {21, 3, &v.obsolescencePeriod},
                                     {7, 10, &v.inputTime},
                                     {17, 22, &v.mir},
                                     {39, 6, &v.outputDate},
                                     {45, 4, &v.outputTime}});
    // An empty delivery monitoring before a set period was a brace.
    if (v.deliveryMonitoring.empty() && text.size() > 20) text[20] = '}';
  }
  return Closed(text, [&v](std::string_view t) { return Equal(ExtractApplicationHeaderValues(t), v); });
}

std::string ComposeUserHeader(const UserHeaderRecord& v) {
  return Tagged('3', {{"103", &v.serviceIdentifier},
                      {"108", &v.messageUserReference},
                      {"113", &v.bankingPriority},
                      {"115", &v.addresseeInformation},
                      {"119", &v.validationFlag}});
}

std::string ComposeTrailer(const TrailerRecord& v) {
  return Tagged('5', {{"CHK", &v.chk},
                      {"MAC", &v.mac},
                      {"TNG", &v.tng},
                      {"PDE", &v.pde},
                      {"SYS", &v.sys},
                      {"PDM", &v.pdm},
                      {"DLM", &v.dlm},
                      {"PAC", &v.pac},
                      {"MRF", &v.mrf}});
}

}  // namespace xmlload
