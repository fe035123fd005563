/*
 * Turns one row of the Swift View into cell texts for the compact, standard or extended layout.
 * AppendCell rejects columns outside the mode's title count, fills column 0 with the message
 * number, and passes every other column to AppendCompact or AppendDetailed. Those read the field,
 * sequence or header record named by the row, and format attribute values by data type through the
 * display settings. Cell returns a single cell; AppendJoinedRow writes a whole row with ';'
 * between the cells. Header records are cut from the block text again on each call.
 */
#include "ui/model/SwiftViewCells.h"

#include <charconv>

#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"

namespace {

// The size of each title array is the mode's column count (compact 5, standard 4, extended 7), so
// adding a title adds a column that AppendCell will pass on.
constexpr std::string_view kCompactTitles[] = {"Num", "Description", "Tag", "Qualifier", "Value"};
constexpr std::string_view kStandardTitles[] = {"Num", "Content", "Description / Value", "Specification"};
constexpr std::string_view kExtendedTitles[] = {"Num",       "Content",       "Value",
                                                "Description", "Data Type", "Reference Key",
                                                "Field Specification"};

// Compact rows and the standard/extended block rows name the block the same way.
constexpr std::string_view kBlockNames[] = {"Basic Header Block", "Application Header Block", "User Header Block",
                                            "Message Trailer Block"};
// row.block indexes this array and kBlockNames with no range check.
constexpr std::string_view kBlockShortNames[] = {"Basic Header", "Appl. Header", "User Header", "Trailer"};

// The sizes of these label arrays (5, 10, 5, 9) match the index bounds in AppendHeaderValue, so
// each header value has a label in the same position.
constexpr std::string_view kBasicLabels[] = {"Application Identifier", "Service Identifier", "LT Identifier",
                                             "Session Number", "Sequence Number"};
constexpr std::string_view kApplicationLabels[] = {
    "Input/Output Identifier", "Message Type",        "Receiver's Address",  "Message Priority",
    "Delivery Monitoring",     "Obsolescence Period", "Input Time and Date", "MIR",
    "Output Date",             "Output Time"};
constexpr std::string_view kUserLabels[] = {"Tag 103", "Tag 113", "Tag 108", "Tag 115", "Tag 119"};
constexpr std::string_view kTrailerLabels[] = {"Checksum (CHK)",
                                               "Message Authentication Code (MAC)",
                                               "Training (TNG)",
                                               "Possible Duplicate Emission (PDE)",
                                               "System(SYS)",
                                               "Possible Duplicate Message (PDM)",
                                               "Delayed Message (DLM)",
                                               "Proprietary Authentication Code (PAC)",
                                               "Message Reference (MRF)"};

// The longest long long, -9223372036854775808, takes 20 characters, so 24 always fits and the
// result's error code is never checked.
void AppendNumber(long long value, std::string& out) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// The suffix follows the raw code, so "U" is shown as "U (=Urgent)"; any other code is shown
// unchanged.
std::string_view PrioritySuffix(std::string_view priority) {
  if (priority == "S") return " (=System)";
  if (priority == "U") return " (=Urgent)";
  if (priority == "N") return " (=Normal)";
  return {};
}

std::string_view MonitoringSuffix(std::string_view monitoring) {
  if (monitoring == "1") return " (=Non-Delivery Warning)";
  if (monitoring == "2") return " (=Delivery Notification)";
  if (monitoring == "3") return " (=Non-Delivery Warning & Delivery Notification)";
  return {};
}

// row.item selects the field or sequence inside message, and the item is built with the message's
// address.
FieldItem FieldOf(const SwiftViewRow& row, const SwiftParsedMessage& message) {
  return FieldItem(&message, row.item);
}
SequenceItem SequenceOf(const SwiftViewRow& row, const SwiftParsedMessage& message) {
  return SequenceItem(&message, row.item);
}

}  // namespace

// Any mode other than standard or extended, compact included, gets the compact titles.
std::span<const std::string_view> SwiftViewColumnTitles(SwiftViewMode mode) {
  switch (mode) {
    case SwiftViewMode::kStandard: return kStandardTitles;
    case SwiftViewMode::kExtended: return kExtendedTitles;
    default: return kCompactTitles;
  }
}

int SwiftViewColumnCount(SwiftViewMode mode) { return static_cast<int>(SwiftViewColumnTitles(mode).size()); }

// An unknown block gives an empty span, so AppendDetailed's index check then prints no label.
std::span<const std::string_view> SwiftViewHeaderLabels(int block) {
  switch (block) {
    case kBasicHeaderBlock: return kBasicLabels;
    case kApplicationHeaderBlock: return kApplicationLabels;
    case kUserHeaderBlock: return kUserLabels;
    case kTrailerBlock: return kTrailerLabels;
    default: return {};
  }
}

SwiftViewCells::SwiftViewCells(SwiftViewMode mode, const SwiftViewSettings& settings)
    : mode_(mode), columns_(SwiftViewColumnCount(mode)), settings_(settings) {}

std::string SwiftViewCells::Cell(const SwiftViewRow& row, const SwiftParsedMessage& message, int number,
                                 int column) const {
  std::string out;
  AppendCell(row, message, number, column, out);
  return out;
}

// Every column is written even when it is empty, so a compact row always holds 5 cells and 4
// separators.
void SwiftViewCells::AppendJoinedRow(const SwiftViewRow& row, const SwiftParsedMessage& message, int number,
                                     std::string& out) const {
  for (int column = 0; column < columns_; ++column) {
    if (column > 0) out += ';';
    AppendCell(row, message, number, column, out);
  }
}

std::string_view SwiftViewCells::ShownErrorText(const SwiftParsedMessage& message) const {
  // Text is shown for loadError 1, and for loadError 2 only while warnings are shown; any other
  // value gives an empty view.
  if (message.loadError != 1 && !(message.loadError == 2 && settings_.showWarnings)) return {};
  std::string_view text = message.errorText;
  // A bare line feed would break the row in two as surely as a carriage return.
  return text.substr(0, text.find_first_of("\r\n"));
}

void SwiftViewCells::AppendCell(const SwiftViewRow& row, const SwiftParsedMessage& message, int number, int column,
                                std::string& out) const {
  // A column outside the mode appends nothing. Column 0 holds a number only on message rows and
  // stays empty on every other row.
  if (column < 0 || column >= columns_) return;
  if (column == 0) {
    if (row.kind == SwiftViewRowKind::kMessage) AppendNumber(number, out);
    return;
  }
  if (mode_ == SwiftViewMode::kCompact) {
    AppendCompact(row, message, column, out);
  } else {
    AppendDetailed(row, message, column, out);
  }
}

void SwiftViewCells::AppendCompact(const SwiftViewRow& row, const SwiftParsedMessage& message, int column,
                                   std::string& out) const {
  switch (row.kind) {
    case SwiftViewRowKind::kMessage:
      if (column == 1) {
        out += message.messageType;
        out += "  (";
        out += message.description.str();
        out += ')';
      }
      return;
    case SwiftViewRowKind::kHeaderBlock:
      if (column == 1) {
        out += kBlockNames[row.block];
      } else if (column == 4) {
        switch (row.block) {
          case kBasicHeaderBlock: out += message.BasicHeaderText(); break;
          case kApplicationHeaderBlock: out += message.ApplicationHeaderText(); break;
          case kUserHeaderBlock: out += message.UserHeaderText(); break;
          // The default case covers the trailer and any other block value.
          default: out += message.TrailerText(); break;
        }
      }
      return;
    case SwiftViewRowKind::kSequence: {
      // A sequence puts its short description in column 1 and its name in the Value column.
      const SequenceItem sequence = SequenceOf(row, message);
      if (column == 1) out += sequence.shortDescription().str();
      if (column == 4) out += sequence.name();
      return;
    }
    case SwiftViewRowKind::kField: {
      const FieldItem field = FieldOf(row, message);
      if (column == 1) out += field.shortDescription().str();
      if (column == 2) out += field.tag();
      if (column == 3) {
        const std::string_view qualifier = field.qualifier();
        // Only a qualifier of exactly four characters is shown; any other length, empty included,
        // leaves the cell blank.
        if (qualifier.size() == 4) out += qualifier;
      }
      if (column == 4) {
        const LineRange lines = field.lines();
        // Only a single-line field shows its value here; a field with several lines leaves it to
        // its line rows.
        if (lines.size() == 1) AppendLineDisplayValue(lines[0], out);
      }
      return;
    }
    case SwiftViewRowKind::kLine: {
      const FieldItem field = FieldOf(row, message);
      if (column == 1) AppendLineLabel(field, row.line, out);
      // row.line indexes the field's lines with no range check.
      if (column == 4) AppendLineDisplayValue(field.lines()[row.line], out);
      return;
    }
    default:
      return;  // no header value or attribute rows in compact mode
  }
}

void SwiftViewCells::AppendDetailed(const SwiftViewRow& row, const SwiftParsedMessage& message, int column,
                                    std::string& out) const {
  // Standard fills columns 1 to 3 and extended fills 1 to 6. Columns past the mode's count never
  // arrive here, because AppendCell drops them first.
  const bool extended = mode_ == SwiftViewMode::kExtended;
  switch (row.kind) {
    case SwiftViewRowKind::kMessage:
      if (column == 1) out += message.messageType;
      if (column == 2) out += message.description.str();
      // Column 6 exists only in extended mode, so standard mode never shows the error text.
      if (column == 6) out += ShownErrorText(message);
      return;
    case SwiftViewRowKind::kHeaderBlock:
      if (column == 1) out += kBlockShortNames[row.block];
      if (column == 2) out += kBlockNames[row.block];
      return;
    case SwiftViewRowKind::kHeaderValue:
      // AppendHeaderValue range-checks the index itself, so an index past the block's values
      // appends nothing.
      if (column == 2) AppendHeaderValue(message, row.block, static_cast<int>(row.index), out);
      if (column == 3) {
        const auto labels = SwiftViewHeaderLabels(row.block);
        if (row.index < labels.size()) out += labels[row.index];
      }
      return;
    case SwiftViewRowKind::kSequence: {
      const SequenceItem sequence = SequenceOf(row, message);
      if (column == 1) out += sequence.name();
      if (column == 2) out += sequence.shortDescription().str();
      // In standard mode column 3 ("Specification") takes the long description. Extended mode
      // shows the short one here, because its column 6 carries the long one.
      if (column == 3) out += (extended ? sequence.shortDescription() : sequence.longDescription()).str();
      if (column == 6) out += sequence.longDescription().str();
      return;
    }
    case SwiftViewRowKind::kField: {
      const FieldItem field = FieldOf(row, message);
      if (column == 1) out += field.tag();
      if (column == 2) {
        const LineRange lines = field.lines();
        // Extended mode shows the raw value of a single-line field. Standard mode shows the
        // field's short description, or when that is empty the description of the first line's
        // first attribute.
        if (extended) {
          if (lines.size() == 1) out += lines[0].value();
        } else if (const SharedText description = field.shortDescription(); !description.empty()) {
          out += description.str();
        } else if (!lines.empty() && !lines[0].attributes().empty()) {
          out += lines[0].attributes().front().description().str();
        }
      }
      if (column == 3 && extended) out += field.shortDescription().str();
      if (column == 6) out += field.longDescription().str();
      return;
    }
    case SwiftViewRowKind::kLine: {
      const FieldLine line = FieldOf(row, message).lines()[row.line];
      if (column == 1) {
        out += "Line ";
        AppendNumber(static_cast<long long>(row.line) + 1, out);
      }
      if (column == 2) {
        if (extended) {
          out += line.value();
        } else if (const AttributeRange attributes = line.attributes(); !attributes.empty()) {
          out += attributes.front().description().str();
        }
      }
      return;
    }
    case SwiftViewRowKind::kAttribute: {
      const FieldItem field = FieldOf(row, message);
      const LineRange lines = field.lines();
      // row.line and row.index are used as indexes with no range check.
      const LineAttribute attribute = lines[row.line].attributes()[row.index];
      if (column == 2) {
        // Extended mode shows the raw value; standard mode formats it by data type.
        if (extended) {
          out += attribute.value();
        } else {
          AppendDisplayValue(attribute.value(), attribute.dataType(), out);
        }
      }
      if (column == 3) {
        // Standard mode leaves the label out where the field's first line is a
        // single value: the field row already names it.
        if (extended || lines[0].attributes().size() != 1) out += attribute.description().str();
      }
      // Columns 4 and 5 exist only in extended mode, so the data type name and reference key never
      // appear in standard mode.
      if (column == 4) out += generaltools::DataTypeName(attribute.dataType());
      if (column == 5) out += attribute.refKey().str();
      return;
    }
  }
}

void SwiftViewCells::AppendHeaderValue(const SwiftParsedMessage& message, int block, int index,
                                       std::string& out) const {
  // Each record is cut from its block text when asked for: once per cell.
  switch (block) {
    case kBasicHeaderBlock: {
      if (index < 0 || index >= 5) return;
      const BasicHeaderRecord h = message.BasicHeader();
      const std::string* values[] = {&h.applicationIdentifier, &h.serviceIdentifier, &h.ltAddress,
                                     &h.sessionNumber, &h.sequenceNumber};
      out += *values[index];
      return;
    }
    case kApplicationHeaderBlock: {
      if (index < 0 || index >= 10) return;
      const ApplicationHeaderRecord h = message.ApplicationHeader();
      const std::string* values[] = {&h.inputOutputIdentifier, &h.messageType,        &h.receiversAddress,
                                     &h.messagePriority,       &h.deliveryMonitoring, &h.obsolescencePeriod,
                                     &h.inputTime,             &h.mir,                &h.outputDate,
                                     &h.outputTime};
      out += *values[index];
      // Index 3 is the priority and index 4 the delivery monitoring code; each gets its readable
      // suffix.
      if (index == 3) out += PrioritySuffix(h.messagePriority);
      if (index == 4) out += MonitoringSuffix(h.deliveryMonitoring);
      return;
    }
    case kUserHeaderBlock: {
      if (index < 0 || index >= 5) return;
      const UserHeaderRecord h = message.UserHeader();
      const std::string* values[] = {&h.serviceIdentifier, &h.bankingPriority, &h.messageUserReference,
                                     &h.addresseeInformation, &h.validationFlag};
      out += *values[index];
      return;
    }
    case kTrailerBlock: {
      if (index < 0 || index >= 9) return;
      const TrailerRecord h = message.Trailer();
      const std::string* values[] = {&h.chk, &h.mac, &h.tng, &h.pde, &h.sys, &h.pdm, &h.dlm, &h.pac, &h.mrf};
      out += *values[index];
      return;
    }
    default:
      return;
  }
}

void SwiftViewCells::AppendDisplayValue(std::string_view value, int dataType, std::string& out) const {
  // Data type 1 goes through GroupDigits with the grouping character, 3 through DisplayDate with
  // the date pattern and separator, and 5 through DisplayTime. Every other type is copied as it
  // is.
  switch (dataType) {
    case 1: out += generaltools::GroupDigits(value, settings_.formats.groupingChar); return;
    case 3:
      out += generaltools::DisplayDate(value, settings_.formats.datePattern, settings_.formats.dateSeparator);
      return;
    case 5: out += generaltools::DisplayTime(value); return;
    default: out += value; return;
  }
}

void SwiftViewCells::AppendLineDisplayValue(const FieldLine& line, std::string& out) const {
  // The attribute values are joined with the attribute separator: values "A" and "B" with
  // separator " / " give "A / B". If nothing was appended (no attributes, or only empty ones) a
  // single space is written instead.
  const std::size_t start = out.size();
  bool first = true;
  for (const LineAttribute attribute : line.attributes()) {
    if (!first) out += settings_.attributeSeparator;
    first = false;
    AppendDisplayValue(attribute.value(), attribute.dataType(), out);
  }
  if (out.size() == start) out += ' ';
}

void SwiftViewCells::AppendLineLabel(const FieldItem& field, std::size_t line, std::string& out) {
  // The first attribute's description, overridden by any later one that says something.
  SharedText label;
  bool first = true;
  for (const LineAttribute attribute : field.lines()[line].attributes()) {
    const SharedText description = attribute.description();
    if (first || !description.empty()) label = description;
    first = false;
  }
  if (!label.empty()) {
    out += label.str();
    return;
  }
  out += field.shortDescription().str();
  out += " Line ";
  AppendNumber(static_cast<long long>(line) + 1, out);
}
