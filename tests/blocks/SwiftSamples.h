// Builders of message texts for the block tests, and a short rendering of a
// split result.
#pragma once

#include <string>

#include "blocks/SwiftRawMessage.h"

namespace samples {

// Basic header: "{1:F01" + LT address + session 1234 + sequence 567890 + "}".
inline std::string Basic(const std::string& lt = "BANKBEBBAXXX") { return "{1:F01" + lt + "1234567890}"; }
// Input application header with receiver BANKDEFFXXXX and priority N.
inline std::string Input(const std::string& type) { return "{2:I" + type + "BANKDEFFXXXXN}"; }
// Output application header: input time 1200, input date 010103, MIR LT
// address BANKBEBBAXXX, output date 010103, time 1201, priority N.
inline std::string Output(const std::string& type) {
  return "{2:O" + type + "1200010103BANKBEBBAXXX22221234560101031201N}";
}
inline std::string Text(const std::string& fields) { return "{4:\r\n" + fields + "-}"; }
inline std::string Trailer(const std::string& chk = "123456789ABC") { return "{5:{CHK:" + chk + "}}"; }
// A whole input message of the type with one field.
inline std::string Message(const std::string& type, const std::string& reference = "REF") {
  return Basic() + Input(type) + Text(":20:" + reference + "\r\n");
}

// "number:type:blocks" per record, blank-separated; blocks lists the digits
// of the blocks present ("12345"); a broken piece adds "!" and its reason.
inline std::string Render(const SwiftRawMessageList& list) {
  std::string out;
  for (const SwiftRawMessage& m : list) {
    if (!out.empty()) out += ' ';
    out += std::to_string(m.number) + ":" + m.messageType + ":";
    if (m.basicHeaderBlock) out += '1';
    if (m.applicationHeaderBlock) out += '2';
    if (m.userHeaderBlock) out += '3';
    if (m.textBlock) out += '4';
    if (m.trailerBlock) out += '5';
    if (m.broken) out += "!" + m.brokenReason;
  }
  return out;
}

// Broken pieces only: "offset:text" per piece, "|"-separated.
inline std::string Pieces(const SwiftRawMessageList& list) {
  std::string out;
  for (const SwiftRawMessage& m : list) {
    if (!m.broken) continue;
    if (!out.empty()) out += '|';
    out += std::to_string(m.pieceOffset) + ":" + std::string(m.pieceText);
  }
  return out;
}

}  // namespace samples
