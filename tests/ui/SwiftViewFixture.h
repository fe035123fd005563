// Parsed imports for the Swift View tests, built from drafts and block texts,
// and helpers that render grid rows as short strings.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "model/SwiftImport.h"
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

inline LineDraft Line(std::string value, std::initializer_list<Attr> attributes) {
  LineDraft line{std::move(value), {}};
  for (const Attr& a : attributes) line.attributes.push_back({a.value, a.description, a.dataType, a.refKey});
  return line;
}

inline FieldDraft Field(std::string tag, std::string qualifier, std::string shortDescription,
                        std::initializer_list<LineDraft> lines, std::string longDescription = "") {
  FieldDraft field;
  field.tag = std::move(tag);
  field.qualifier = std::move(qualifier);
  field.shortDescription = shortDescription;
  field.longDescription = longDescription;
  field.lines = lines;
  return field;
}

inline SequenceDraft Sequence(std::string name, std::string shortDescription, std::string longDescription,
                              std::vector<ItemDraft> children) {
  SequenceDraft sequence;
  sequence.name = std::move(name);
  sequence.shortDescription = shortDescription;
  sequence.longDescription = longDescription;
  sequence.children = std::move(children);
  return sequence;
}

// MT515 with all four header blocks; GENL holds two fields and a nested LINK
// sequence; then a three-line field and a single-line field with a date, a
// number and a time at the top level. The header values are cut from the
// block texts: an input application header (I, 515, BANKDEFFXXXX, U, 3, 003),
// user header 108 REF1, trailer CHK 123456789ABC.
inline SwiftParsedMessage AcceptedMessage() {
  SwiftParsedMessage m;
  m.messageType = "MT515";
  m.description = "Client Confirmation";
  m.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "{2:I515BANKDEFFXXXXU3003}", "{3:{108:REF1}}", "",
                  "{5:{CHK:123456789ABC}}");

  m.AddItem(Sequence(
      "GENL", "General Information", "General information of the message",
      {Field("20C", "SEME", "Sender's Reference",
             {Line(":SEME//REF1", {{"SEME", "Qualifier", 0, "MT515_20C_Q"}, {"REF1", "Reference", 0, "MT515_20C_R"}})},
             "Sender's message reference"),
       Field("23G", "", "Function of the Message", {Line("NEWM", {{"NEWM", "Function", 0, ""}})}),
       Sequence("LINK", "Linkages", "",
                {Field("98A", "PREP", "Preparation Date",
                       {Line(":PREP//20210930", {{"PREP", "Qualifier", 0, ""}, {"20210930", "Date", 3, ""}})})})}));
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
  m.SetBlockText(SwiftParsedMessage::kBasicHeader, "{1:F01BANKBEBBAXXX0000000000}");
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
