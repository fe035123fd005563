#include "model/HeaderValues.h"

#include <algorithm>
#include <string>


namespace {

std::string Mid(std::string_view text, std::size_t start, std::size_t count) {
  if (start >= text.size()) return std::string();
  return std::string(text.substr(start, count));
}

// What ".*[{]<tag>:([^}]{0,})[}].*" captures, without the regular expression
// (headers are cut for every message shown or exported): the value of the
// last "{<tag>:" that a "}" closes, on the first line holding one ("." stops
// at a line feed; the value itself may span lines).
std::string TagValue(std::string_view block, std::string_view tag) {
  std::size_t lineStart = 0;
  for (;;) {
    std::size_t lineEnd = block.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = block.size();
    bool found = false;
    std::string_view value;
    for (std::size_t open = block.find('{', lineStart); open < lineEnd; open = block.find('{', open + 1)) {
      const std::size_t colon = open + 1 + tag.size();
      if (colon >= block.size() || block[colon] != ':' || block.substr(open + 1, tag.size()) != tag) continue;
      const std::size_t close = block.find('}', colon + 1);
      if (close == std::string_view::npos) continue;
      found = true;
      value = block.substr(colon + 1, close - colon - 1);
    }
    if (found) return std::string(value);
    if (lineEnd >= block.size()) return std::string();
    lineStart = lineEnd + 1;
  }
}

}  // namespace

BasicHeaderRecord ExtractBasicHeaderValues(std::string_view block) {
  BasicHeaderRecord r;
  if (block.empty()) return r;
  r.blockIdentifier = Mid(block, 1, 1);
  r.applicationIdentifier = Mid(block, 3, 1);
  r.serviceIdentifier = Mid(block, 4, 2);
  r.ltAddress = Mid(block, 6, 12);
  r.sessionNumber = Mid(block, 18, 4);
  r.sequenceNumber = Mid(block, 22, 6);
  return r;
}

ApplicationHeaderRecord ExtractApplicationHeaderValues(std::string_view block) {
  ApplicationHeaderRecord r;
  if (block.empty()) return r;
  r.blockIdentifier = Mid(block, 1, 1);
  r.inputOutputIdentifier = Mid(block, 3, 1);
  r.messageType = Mid(block, 4, 3);
  const char io = block.size() > 3 ? block[3] : '\0';
  if (io != 'O') {
    r.receiversAddress = Mid(block, 7, 12);
    r.messagePriority = Mid(block, 19, 1);
    if (r.deliveryMonitoring = Mid(block, 20, 1); r.deliveryMonitoring == "}") r.deliveryMonitoring.clear();
    r.obsolescencePeriod = Mid(block, 21, 3);
    r.obsolescencePeriod.erase(std::min(r.obsolescencePeriod.find('}'), r.obsolescencePeriod.size()));
  }
  if (io != 'I') {
    r.inputTime = Mid(block, 7, 10);
    r.mir = Mid(block, 17, 22);
    r.outputDate = Mid(block, 39, 6);
    r.outputTime = Mid(block, 45, 4);
    // The priority of an output header stands after the output time.
    if (io == 'O') r.messagePriority = Mid(block, 49, 1);
  }
  return r;
}

UserHeaderRecord ExtractUserHeaderValues(std::string_view block) {
  UserHeaderRecord r;
  if (block.empty()) return r;
  r.serviceIdentifier = TagValue(block, "103");
  r.messageUserReference = TagValue(block, "108");
  r.bankingPriority = TagValue(block, "113");
  r.addresseeInformation = TagValue(block, "115");
  r.validationFlag = TagValue(block, "119");
  return r;
}

TrailerRecord ExtractTrailerValues(std::string_view block) {
  TrailerRecord r;
  if (block.empty()) return r;
  r.chk = TagValue(block, "CHK");
  r.mac = TagValue(block, "MAC");
  r.tng = TagValue(block, "TNG");
  r.pde = TagValue(block, "PDE");
  r.sys = TagValue(block, "SYS");
  r.pdm = TagValue(block, "PDM");
  r.dlm = TagValue(block, "DLM");
  r.pac = TagValue(block, "PAC");
  r.mrf = TagValue(block, "MRF");
  return r;
}

std::string ExtractHeaderTag(std::string_view block, std::string_view tag) { return TagValue(block, tag); }
