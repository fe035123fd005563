#include "ui/model/SwiftViewFilter.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/MessageBox.h"
#include "model/SwiftParsedMessage.h"
#include "base/Regex.h"
#include "ui/model/SwiftViewModel.h"

namespace {

void ShowPatternError(const std::string& pattern, const RegexError& error) {
  ShowMessage(regex::EvaluationErrorText(pattern, error.what()) + ".", msgbox::kIconWarning);
}

}  // namespace

std::vector<std::string> SwiftViewFilterTypes(const SwiftViewModel& model) {
  std::vector<std::string> types{"Any"};
  for (const SwiftViewModel::ShownMessage& shown : model.ShownMessages()) {
    const std::string& type = shown.message->messageType;
    if (std::find(types.begin() + 1, types.end(), type) == types.end()) types.push_back(type);
  }
  return types;
}

SwiftViewChoices SwiftViewFilterColumns(int showCompctMode) {
  switch (showCompctMode) {
    case 0: return {{"Message Number", "Description", "Tag", "Qualifier", "Value"}, 4};
    case 1: return {{"Message Number", "Content", "Description / Value", "Specification"}, 2};
    case 2:
      return {{"Message Number", "Content", "Value", "Description", "Data Type", "Reference Key",
               "Field Specification"},
              2};
    default: return {};
  }
}

SwiftViewFilterStatus ApplySwiftViewFilter(SwiftViewModel& model, const SwiftViewFilter& filter) {
  if (model.Refill() != SwiftViewModel::FillStatus::kFilled) return SwiftViewFilterStatus::kNoGrid;

  std::unique_ptr<CompiledPattern> pattern;
  if (filter.regex && !filter.text.empty()) {
    try {
      pattern = CompiledPattern::Create(filter.text);
    } catch (const RegexError& error) {
      ShowPatternError(filter.text, error);
      return SwiftViewFilterStatus::kInvalidPattern;
    }
  }

  const auto shown = model.ShownMessages();
  std::vector<std::uint8_t> keep(shown.size(), 1);
  const bool anyType = filter.type == "Any";
  std::string cell;
  try {
    for (std::size_t m = 0; m < shown.size(); ++m) {
      const int first = static_cast<int>(shown[m].firstRow);
      if (!anyType) {
        cell.clear();
        model.AppendCellText(first, 1, cell);
        if (cell.find(filter.type) == std::string::npos) {
          keep[m] = 0;
          continue;
        }
      }
      if (filter.text.empty()) continue;
      const int end = m + 1 < shown.size() ? static_cast<int>(shown[m + 1].firstRow) : model.RowCount();
      bool found = false;
      for (int row = first; row < end && !found; ++row) {
        cell.clear();
        model.AppendCellText(row, filter.column, cell);
        found = pattern ? regex::Search(*pattern, cell) : cell == filter.text;
      }
      keep[m] = found ? 1 : 0;
    }
  } catch (const RegexError& error) {
    ShowPatternError(filter.text, error);
    return SwiftViewFilterStatus::kInvalidPattern;
  }
  model.KeepMessages(keep);
  return SwiftViewFilterStatus::kFiltered;
}
