// Message filter of the Swift View ("Message Filter..."): the dialog's lists
// and the filtering of the grid.
//
// ApplySwiftViewFilter fills the grid again for the current import, then
// removes every message whose message row's column 1 does not contain the
// type (unless it is "Any"; an empty type keeps all), then, for a non-empty
// text, every message none of whose rows has a cell in the column that
// equals the text (or, with regular expressions, in which the pattern finds
// a match). The default display level is applied again and the colours are
// those of the fresh fill. An invalid pattern (or one that cannot be
// evaluated) shows "Exception in evaluation of regular expression %s.\n%s."
// as a warning and leaves the fresh fill unfiltered. A column outside the
// grid has empty cells.
#pragma once

#include <string>
#include <vector>

class SwiftViewModel;

struct SwiftViewFilter {
  std::string type;  // "Any", a message type, or "" (every message passes)
  int column = 0;    // grid column tested; 0 is "Message Number"
  std::string text;
  bool regex = false;
};

struct SwiftViewChoices {
  std::vector<std::string> entries;
  int selected = -1;  // -1: nothing chosen
};

// "Type": "Any" followed by the distinct message types of the shown messages,
// in the order they first appear.
std::vector<std::string> SwiftViewFilterTypes(const SwiftViewModel& model);
// "Column" for ShowCompctMode as read when the dialog opens (0, 1 or 2; any
// other value gives an empty list). The chosen position is the grid column.
SwiftViewChoices SwiftViewFilterColumns(int showCompctMode);

enum class SwiftViewFilterStatus { kFiltered, kInvalidPattern, kNoGrid };

SwiftViewFilterStatus ApplySwiftViewFilter(SwiftViewModel& model, const SwiftViewFilter& filter);
