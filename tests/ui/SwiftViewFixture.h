// Hand-built parsed imports for the Swift View tests, and helpers that render
// grid rows as short strings.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "parser/model/SwiftImport.h"
#include "ui/model/SwiftViewModel.h"
#include "ui/model/SwiftViewSettings.h"

namespace svfixture {

struct Attr {
  Attr(std::string v, std::string d = "", int type = 0, std::string key = "")
      : value(std::move(v)), description(std::move(d)), dataType(type), refKey(std::move(key)) {}
  std::string value;
  std::string description;
  int dataType;
  std::string refKey;
};

inline FieldLine Line(std::string value, std::initializer_list<Attr> attributes) {
  FieldLine line;
  line.value = std::move(value);
  for (const Attr& a : attributes) {
    LineAttribute& attribute = line.attributes.emplace_back();
    attribute.value = a.value;
    attribute.description = a.description;
    attribute.dataType = a.dataType;
    attribute.refKey = a.refKey;
  }
  return line;
}

inline FieldItem Field(std::string tag, std::string qualifier, std::string shortDescription,
                       std::initializer_list<FieldLine> lines, std::string longDescription = "") {
  FieldItem field;
  field.tag = std::move(tag);
  field.qualifier = std::move(qualifier);
  field.shortDescription = shortDescription;
  field.longDescription = longDescription;
  int number = 1;
  for (const FieldLine& line : lines) {
    field.lines.push_back(line);
    field.lines.back().lineNumber = number++;
  }
  return field;
}

inline SequenceItem Sequence(std::string name, std::string shortDescription, std::string longDescription) {
  SequenceItem sequence;
  sequence.name = std::move(name);
  sequence.shortDescription = shortDescription;
  sequence.longDescription = longDescription;
  return sequence;
}

// MT515 with all four header blocks; GENL holds two fields and a nested LINK
// sequence; then a three-line field and a single-line field with a date, a
// number and a time at the top level.
inline SwiftParsedMessage AcceptedMessage() {
  SwiftParsedMessage m;
  m.messageType = "MT515";
  m.description = "Client Confirmation";
  m.basicHeaderText = "{1:F01BANKBEBBAXXX0000000000}";
  m.basicHeader = {"1", "F", "01", "BANKBEBBAXXX", "0000", "000000"};
  m.applicationHeaderText = "{2:I515BANKDEFFXXXXU3003}";
  m.applicationHeader.inputOutputIdentifier = "I";
  m.applicationHeader.messageType = "515";
  m.applicationHeader.receiversAddress = "BANKDEFFXXXX";
  m.applicationHeader.messagePriority = "U";
  m.applicationHeader.deliveryMonitoring = "3";
  m.applicationHeader.obsolescencePeriod = "003";
  m.userHeaderText = "{3:{108:REF1}}";
  m.userHeader.messageUserReference = "REF1";
  m.trailerText = "{5:{CHK:123456789ABC}}";
  m.trailer.chk = "123456789ABC";

  SequenceItem& genl = m.AddItem(Sequence("GENL", "General Information", "General information of the message"));
  genl.AddChild(Field("20C", "SEME", "Sender's Reference",
                      {Line(":SEME//REF1", {{"SEME", "Qualifier", 0, "MT515_20C_Q"}, {"REF1", "Reference", 0, "MT515_20C_R"}})},
                      "Sender's message reference"));
  genl.AddChild(Field("23G", "", "Function of the Message", {Line("NEWM", {{"NEWM", "Function", 0, ""}})}));
  SequenceItem& link = genl.AddChild(Sequence("LINK", "Linkages", ""));
  link.AddChild(Field("98A", "PREP", "Preparation Date",
                      {Line(":PREP//20210930", {{"PREP", "Qualifier", 0, ""}, {"20210930", "Date", 3, ""}})}));
  m.AddItem(Field("70E", "SPRO", "Narrative",
                  {Line(":SPRO//LINE ONE", {{"SPRO", "Qualifier", 0, ""}, {"LINE ONE", "Text", 0, ""}}),
                   Line("LINE TWO", {{"LINE TWO", "", 0, ""}}), Line("1234567.25", {{"1234567.25", "", 1, ""}})}));
  m.AddItem(Field("98C", "TRAD", "", {Line(":TRAD//20210930153000", {{"20210930", "Trade Date", 3, ""},
                                                                     {"153000", "Trade Time", 5, ""}})}));
  return m;
}

// MT940 rejected by a block check: only a basic header, no items.
inline SwiftParsedMessage RejectedMessage() {
  SwiftParsedMessage m;
  m.messageType = "MT940";
  m.description = "Customer Statement";
  m.basicHeaderText = "{1:F01BANKBEBBAXXX0000000000}";
  m.basicHeader = {"1", "F", "01", "BANKBEBBAXXX", "0000", "000000"};
  MessageError tagged;
  tagged.severity = 1;
  tagged.text = "Earlier error";
  tagged.expected = "5";
  m.RecordError(tagged);
  MessageError last;
  last.severity = 1;
  last.text = "Syntax error near or in this line :61:X\r\n>> Expected one of this Tag's";
  m.RecordError(last);
  return m;
}

// MT515 with a warning and a single one-line, one-value field.
inline SwiftParsedMessage WarnedMessage() {
  SwiftParsedMessage m;
  m.messageType = "MT515";
  m.description = "Client Confirmation";
  MessageError warning;
  warning.severity = 2;
  warning.text = "Syntax warning\r\nhint";
  m.RecordError(warning);
  m.AddItem(Field("20C", "SEME", "Sender's Reference", {Line(":SEME//W1", {{"W1", "Reference", 0, ""}})}));
  return m;
}

inline SwiftImport SampleImport() {
  SwiftImport import;
  import.fileName = "sample.fin";
  import.AddMessage(AcceptedMessage());
  import.AddMessage(RejectedMessage());
  import.AddMessage(WarnedMessage());
  return import;
}

// Settings as the store's defaults give them, with every row shown.
inline SwiftViewSettings Settings(SwiftViewMode mode, std::initializer_list<int> blocks = {}) {
  SwiftViewSettings s;
  s.mode = mode;
  s.displayLevel = 255;
  for (int block : blocks) s.showBlock[block] = true;
  s.formats = DisplayFormats{};
  s.colours = AppColors{};
  return s;
}

// A model whose settings come from *settings (read at every fill).
inline SwiftViewModel ModelOver(const SwiftViewSettings* settings, SwiftViewRowLimits limits = {}) {
  return SwiftViewModel([settings] { return *settings; }, limits);
}

// "level|cell0|cell1|..." for every data row.
inline std::vector<std::string> Rendered(const SwiftViewModel& model) {
  std::vector<std::string> rows;
  for (int row = 0; row < model.RowCount(); ++row) {
    std::string text = std::to_string(model.Level(row));
    for (int column = 0; column < model.ColumnCount(); ++column) text += "|" + model.CellText(row, column);
    rows.push_back(text);
  }
  return rows;
}

}  // namespace svfixture
