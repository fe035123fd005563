#include "ui/model/SwiftViewFind.h"

#include <algorithm>
#include <memory>

#include "base/MessageBox.h"
#include "base/Regex.h"
#include "ui/model/SwiftViewModel.h"

namespace {

// Tests the cells of one column; compiles the pattern once.
class CellTest {
 public:
  CellTest(const SwiftViewModel& model, const SwiftViewFind::Request& request) : model_(model), request_(request) {
    if (request.regex) pattern_ = CompiledPattern::Create(request.text);  // throws RegexError
  }

  bool Matches(int row) {
    cell_.clear();
    model_.AppendCellText(row, request_.column, cell_);
    return pattern_ ? regex::Search(*pattern_, cell_) : cell_.find(request_.text) != std::string::npos;
  }

 private:
  const SwiftViewModel& model_;
  const SwiftViewFind::Request& request_;
  std::unique_ptr<CompiledPattern> pattern_;
  std::string cell_;
};

int MarkedColumn(int column) { return column <= 1 ? 2 : column; }

void ShowNotFound() {
  ShowMessageTitled(std::string(swiftviewtext::kFindNotFoundText),
                    std::string(swiftviewtext::kFindNotFoundCaption), msgbox::kIconInformation);
}

SwiftViewFind::Result InvalidPattern(const std::string& pattern, const RegexError& error) {
  ShowMessage(regex::EvaluationErrorText(pattern, error.what()) + ".", msgbox::kIconWarning);
  SwiftViewFind::Result result;
  result.status = SwiftViewFind::Status::kInvalidPattern;
  return result;
}

}  // namespace

const SwiftViewChoices& SwiftViewFind::OpenDialog(int showCompctMode) {
  switch (showCompctMode) {
    case 0: columns_ = {{"Description", "Tag", "Qualifier", "Value"}, 3}; break;
    case 1: columns_ = {{"Content", "Description / Value", "Specification"}, 1}; break;
    case 2:
      columns_ = {{"Content", "Value", "Description", "Data Type", "Reference Key", "Field Specification"}, 1};
      break;
    default: columns_.selected = -1; break;
  }
  return columns_;
}

SwiftViewFind::Result SwiftViewFind::FindNext(const Request& request) {
  Result result;
  try {
    CellTest test(model_, request);
    const int rows = model_.RowCount();
    int found = -1;
    for (int row = std::max(lastFound_ + 1, 0); row < rows && found < 0; ++row) {
      if (test.Matches(row)) found = row;
    }
    // Once round from the top, up to where the search began.
    for (int row = 0; row < std::min(lastFound_ + 1, rows) && found < 0; ++row) {
      if (test.Matches(row)) found = row;
    }
    if (found < 0) {
      ShowNotFound();
      return result;
    }
    model_.ShowAllDetails();
    model_.MarkFound(found, MarkedColumn(request.column));
    lastFound_ = found;
    result = {Status::kFound, found, request.column, MarkedColumn(request.column)};
  } catch (const RegexError& error) {
    return InvalidPattern(request.text, error);
  }
  return result;
}

SwiftViewFind::Result SwiftViewFind::MarkAll(const Request& request) {
  Result result;
  try {
    CellTest test(model_, request);
    const int rows = model_.RowCount();
    for (int row = 0; row < rows; ++row) {
      if (!test.Matches(row)) continue;
      model_.MarkFound(row, MarkedColumn(request.column));
      result = {Status::kFound, row, request.column, MarkedColumn(request.column)};
    }
  } catch (const RegexError& error) {
    return InvalidPattern(request.text, error);
  }
  if (result.status != Status::kFound) ShowNotFound();
  return result;
}

void SwiftViewFind::Close() { model_.ReapplyColours(); }
