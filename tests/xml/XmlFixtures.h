// Hand-built parsed messages for the XML writer tests.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "parser/model/SwiftParsedMessage.h"

namespace xmlfixtures {

struct Attr {
  const char* value;
  int dataType;
};

// A field with one line per list of attributes; line values are "L1", "L2"...
inline FieldItem Field(const char* tag, const char* qualifier, const char* shortDesc,
                       std::initializer_list<std::initializer_list<Attr>> lines) {
  FieldItem field;
  field.tag = tag;
  field.qualifier = qualifier;
  field.shortDescription = shortDesc;
  int number = 0;
  for (const auto& attributes : lines) {
    FieldLine& line = field.lines.emplace_back();
    line.value = "L" + std::to_string(++number);
    // Stored numbers deliberately differ from the list positions.
    line.lineNumber = number * 10;
    for (const Attr& a : attributes) {
      LineAttribute& attribute = line.attributes.emplace_back();
      attribute.value = a.value;
      attribute.dataType = a.dataType;
      attribute.number = static_cast<int>(line.attributes.size()) * 5;
    }
  }
  return field;
}

inline SequenceItem Sequence(const char* tag, const char* name, const char* shortDesc) {
  SequenceItem sequence;
  sequence.tag = tag;
  sequence.name = name;
  sequence.shortDescription = shortDesc;
  return sequence;
}

// An input MT515 with every header block filled.
inline SwiftParsedMessage InputMessage(int number = 1) {
  SwiftParsedMessage m;
  m.messageType = "MT515";
  m.description = "Client Confirmation of Purchase or Sale";
  m.number = number;
  m.basicHeader = {"F", "01", "", "BANKBEBBAXXX", "2222", "123456"};
  m.applicationHeader.blockIdentifier = "2";
  m.applicationHeader.inputOutputIdentifier = "I";
  m.applicationHeader.messageType = "515";
  m.applicationHeader.messagePriority = "N";
  m.applicationHeader.receiversAddress = "BANKDEFFXXXX";
  m.applicationHeader.deliveryMonitoring = "2";
  m.applicationHeader.obsolescencePeriod = "020";
  m.applicationHeader.inputTime = "should not show";
  m.applicationHeader.mir = "should not show";
  return m;
}

}  // namespace xmlfixtures
