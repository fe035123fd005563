// SwiftViewFind: the "Find Value" dialog over the Swift View grid (modeless;
// one per page).
//
// A cell matches when it contains the search text, or, with regular
// expressions allowed, when the pattern (Perl syntax) finds a match in it.
// Find Next searches the rows after the last found row (the first search
// starts at the first data row) and wraps once to the top; a match shows
// every level, marks the cell yellow (column 2 when column 0 or 1 is
// searched) and is remembered. Mark All marks every matching cell. No match
// shows "Value not found." ("Quorvale Find Result", information); an invalid
// pattern "Exception in evaluation of regular expression %s.\n%s." as a
// warning. Close re-applies the grid colours, which removes the marks.
//
// Holds a reference to the model, which must outlive it.
#pragma once

#include <string>

#include "ui/model/SwiftViewFilter.h"

class SwiftViewModel;

class SwiftViewFind {
 public:
  struct Request {
    std::string text;
    int column = 0;  // grid column searched: the chosen entry's position + 1
    bool regex = false;
  };
  enum class Status { kFound, kNotFound, kInvalidPattern };
  struct Result {
    Status status = Status::kNotFound;
    int row = -1;           // data row of the (last) match, to focus and scroll to the top
    int column = -1;        // the column searched (the focused cell)
    int markedColumn = -1;  // the cell coloured yellow
  };

  explicit SwiftViewFind(SwiftViewModel& model) : model_(model) {}

  // The "Column" list for ShowCompctMode read as the dialog opens: 0, 1 and 2
  // give their lists; any other value keeps the last list with nothing chosen.
  const SwiftViewChoices& OpenDialog(int showCompctMode);
  const SwiftViewChoices& columns() const { return columns_; }
  // The grid column of a chosen position (nothing chosen: column 0).
  static int ColumnOf(int selected) { return selected + 1; }

  Result FindNext(const Request& request);
  Result MarkAll(const Request& request);
  void Close();

  int lastFoundRow() const { return lastFound_; }

 private:
  SwiftViewModel& model_;
  SwiftViewChoices columns_;
  int lastFound_ = -1;
};
