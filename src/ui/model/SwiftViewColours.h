// Cell colours of the Swift View: background, text colour and underline of a
// data cell, from the row's kind, its place in the tree, the grid colours of
// the settings snapshot and the code tables.
//
// Column 0 (the fixed number column) keeps the platform's colours
// (swiftcolour::kPlatform); so does any column past the mode's last. Code
// words are underlined only when the tables are given. Yellow find marks are
// laid over these by the view model.
#pragma once

#include "rules/RuleContainers.h"
#include "ui/model/SwiftViewCells.h"
#include "ui/model/SwiftViewSettings.h"
#include "ui/model/SwiftViewTypes.h"

class SwiftParsedMessage;

// The SWIFT code words and qualifier codes loaded at start-up; either may be
// absent. Not owned.
struct SwiftViewCodeTables {
  const CodeMap* swiftCodes = nullptr;
  const CodeMap* qualifierCodes = nullptr;
};

struct SwiftViewStyleInput {
  const SwiftViewCells& cells;
  const SwiftViewSettings& settings;
  const SwiftViewCodeTables& codes;
};

// hasChildren: the row has rows below it in the tree.
SwiftViewCellStyle SwiftViewCellStyleOf(const SwiftViewStyleInput& in, const SwiftViewRow& row,
                                        const SwiftParsedMessage& message, int number, bool hasChildren,
                                        int column);
