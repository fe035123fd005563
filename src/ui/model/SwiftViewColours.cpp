#include "ui/model/SwiftViewColours.h"

#include <string>

#include "model/SwiftParsedMessage.h"

namespace {

bool IsCode(const CodeMap* table, const std::string& text) { return table && table->Contains(text); }

// Column 1 is empty for attribute and header value rows, and for items
// without a name or tag.
bool ColumnOneEmpty(const SwiftViewRow& row, const SwiftParsedMessage& message) {
  switch (row.kind) {
    case SwiftViewRowKind::kMessage: return message.messageType.empty();
    case SwiftViewRowKind::kHeaderValue:
    case SwiftViewRowKind::kAttribute: return true;
    case SwiftViewRowKind::kSequence: return SequenceItem(&message, row.item).name().empty();
    case SwiftViewRowKind::kField: return message.Item(row.item).tag().empty();
    default: return false;
  }
}

}  // namespace

SwiftViewCellStyle SwiftViewCellStyleOf(const SwiftViewStyleInput& in, const SwiftViewRow& row,
                                        const SwiftParsedMessage& message, int number, bool hasChildren,
                                        int column) {
  SwiftViewCellStyle style;
  if (column <= 0 || column >= in.cells.ColumnCount()) return style;
  const AppColors& colours = in.settings.colours;
  style.foreground = swiftcolour::kDefaultText;

  if (row.kind == SwiftViewRowKind::kMessage) {
    style.background = colours.topBackground;
    if (message.loadError == 1) style.background = swiftcolour::kRejected;
    if (message.loadError == 2 && in.settings.showWarnings) style.background = swiftcolour::kWarned;
  } else if (in.cells.mode() == SwiftViewMode::kCompact) {
    style.background = hasChildren ? colours.detailBackground : colours.attributeBackground;
    if (column == 2 || column == 3) style.foreground = colours.detailSpecText;
    if (column == 4) style.foreground = hasChildren ? swiftcolour::kGrey : colours.attributeText;
  } else if (ColumnOneEmpty(row, message)) {
    style.background = colours.attributeBackground;
    if (column == 2) style.foreground = colours.attributeText;
    if (column == 3) style.foreground = colours.detailSpecText;
  } else {
    style.background = colours.detailBackground;
    if (column == 2 || column == 3) style.foreground = colours.descriptionText;
  }
  if (in.cells.mode() == SwiftViewMode::kExtended && row.kind != SwiftViewRowKind::kMessage && column >= 4) {
    style.foreground = colours.descriptionText;
  }

  if (in.cells.mode() == SwiftViewMode::kCompact) {
    if (column == 4) style.underline = IsCode(in.codes.swiftCodes, in.cells.Cell(row, message, number, 4));
    if (column == 3) style.underline = IsCode(in.codes.qualifierCodes, in.cells.Cell(row, message, number, 3));
  } else if (column == 2 && ColumnOneEmpty(row, message)) {
    style.underline = IsCode(in.codes.swiftCodes, in.cells.Cell(row, message, number, 2));
  }
  return style;
}
