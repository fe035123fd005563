/*
 * Lists the stored imports of a date range whose file name contains a fragment, and turns checks,
 * clicks or a double click into a SelectImportResult. Refresh replaces imports_ and resets
 * checked_ and clicked_ to match its size, and every row access checks against RowCount first.
 * ResultOf gathers the id and file name of the chosen rows together with the current range.
 */
#include "ui/model/SelectImportModel.h"

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "db/ImportReader.h"
#include "ui/model/DatabaseViewModel.h"
#include "ui/model/DatabaseViewRows.h"

SelectImportModel::SelectImportModel(sql::DBInterface& database, const std::tm& from, const std::tm& to,
                                     bool multiple)
    : database_(database), multiple_(multiple), from_(from), to_(to), nameFilter_(settings::FilterInputName()) {}

void SelectImportModel::SetDateRange(const std::tm& from, const std::tm& to) {
  from_ = from;
  to_ = to;
}

void SelectImportModel::NameFilterFocusLost() const {
  SettingsStore::Instance().SetString(settings::kSectionApplication, settings::kFilterInputName, nameFilter_);
}

bool SelectImportModel::Refresh() {
  try {
    db::ImportReader reader(database_);
    // At most kRowLimit (1000) imports are asked for; the list is replaced only after the query
    // succeeds, so a failure keeps the old rows and checks.
    std::vector<SwiftImport> imports = reader.SelectImports(from_, to_, nameFilter_, kRowLimit);
    imports_ = std::move(imports);
  } catch (const SException& e) {
    ShowWarning(e.Message());
    return false;
  }
  // One cleared flag per row, so checked_ has the size of imports_ that IsChecked and Confirm
  // index into.
  checked_.assign(imports_.size(), 0);
  clicked_ = -1;
  return true;
}

std::string SelectImportModel::ColumnTitle(int column) {
  if (column == 0) return "Select";
  // Titles after column 0 come from the Database View's import columns; column kColumnCount or
  // beyond gives "".
  return column > 0 && column < kColumnCount ? dbviewrows::ImportColumnTitle(column) : "";
}

int SelectImportModel::ColumnWidth(int column) {
  if (column == 0) return 50;
  return dbviewrows::ImportColumnWidth(column);
}

std::string SelectImportModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column <= 0) return {};
  return dbviewrows::ImportCellText(imports_[static_cast<std::size_t>(row)], column);
}

bool SelectImportModel::IsChecked(int row) const {
  return multiple_ && row >= 0 && row < RowCount() && checked_[static_cast<std::size_t>(row)] != 0;
}

void SelectImportModel::SetChecked(int row, bool checked) {
  if (!multiple_ || row < 0 || row >= RowCount()) return;
  checked_[static_cast<std::size_t>(row)] = checked ? 1 : 0;
}

void SelectImportModel::Click(int row) {
  if (multiple_) return;
  // A row out of range forgets the remembered row rather than keeping it.
  clicked_ = row >= 0 && row < RowCount() ? row : -1;
}

std::optional<SelectImportResult> SelectImportModel::DoubleClick(int row) {
  if (multiple_ || row < 0 || row >= RowCount()) return std::nullopt;
  clicked_ = row;
  return ResultOf({row});
}

std::optional<SelectImportResult> SelectImportModel::Confirm() const {
  std::vector<int> rows;
  if (multiple_) {
    for (int row = 0; row < RowCount(); ++row) {
      // Rows are collected in list order, which becomes the order of the result's imports.
      if (checked_[static_cast<std::size_t>(row)] != 0) rows.push_back(row);
    }
  } else if (clicked_ >= 0) {
    rows.push_back(clicked_);
  }
  if (rows.empty()) {
    ShowMessageTitled(std::string(dbviewtext::kSelectFirst), std::string(dbviewtext::kUserInformation),
                      msgbox::kOk | msgbox::kIconInformation);
    return std::nullopt;
  }
  return ResultOf(rows);
}

SelectImportResult SelectImportModel::ResultOf(const std::vector<int>& rows) const {
  SelectImportResult result;
  result.from = from_;
  result.to = to_;
  for (const int row : rows) {
    const SwiftImport& import = imports_[static_cast<std::size_t>(row)];
    result.imports.push_back({import.importId.Text(), import.fileName});
  }
  return result;
}
