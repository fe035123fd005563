// Hand-built parsed messages for the XML writer tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "model/SwiftParsedMessage.h"

namespace xmlfixtures {

struct Attr {
  const char* value;
  int dataType;
};

// A field with one line per list of attributes; line values are "L1", "L2"...
inline FieldDraft Field(const char* tag, const char* qualifier, const char* shortDesc,
                        std::initializer_list<std::initializer_list<Attr>> lines) {
  FieldDraft field;
  field.tag = tag;
  field.qualifier = qualifier;
  field.shortDescription = shortDesc;
  int number = 0;
  for (const auto& attributes : lines) {
    LineDraft& line = field.lines.emplace_back();
    // 'L', not "L": GCC 12 warns falsely (-Wrestrict) about the latter.
    line.value = 'L' + std::to_string(++number);
    for (const Attr& a : attributes) {
      AttributeDraft& attribute = line.attributes.emplace_back();
      attribute.value = a.value;
      attribute.dataType = a.dataType;
      // Stored numbers deliberately differ from the list positions.
      attribute.number = static_cast<int>(line.attributes.size()) * 5;
    }
  }
  return field;
}

inline SequenceDraft Sequence(const char* tag, const char* name, const char* shortDesc) {
  SequenceDraft sequence;
  sequence.tag = tag;
  sequence.name = name;
  sequence.shortDescription = shortDesc;
  return sequence;
}

// Input headers of an MT515: LT address BANKBEBBAXXX, session 2222, sequence
// 123456; receiver BANKDEFFXXXX, priority N, delivery monitoring 2,
// obsolescence period 020.
inline constexpr char kBasicHeader[] = "{1:F01BANKBEBBAXXX2222123456}";
inline constexpr char kInputApplicationHeader[] = "{2:I515BANKDEFFXXXXN2020}";

// An input MT515 with its basic and application headers; no user header or
// trailer. Block texts come first: setting one drops the item tree.
inline SwiftParsedMessage InputMessage(int number = 1) {
  SwiftParsedMessage m;
  m.messageType = "MT515";
  m.description = "Client Confirmation of Purchase or Sale";
  m.number = number;
  m.SetBlockTexts(kBasicHeader, kInputApplicationHeader, "", "", "");
  return m;
}

}  // namespace xmlfixtures
