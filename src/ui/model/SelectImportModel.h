// SelectImportModel: the "Select Import" dialog as a view model: the stored
// imports of a date range whose file name contains a fragment, with a
// "Select" column, in a multiple-selection form (check boxes, "Select
// Import(s)" returns every checked row) or a single-selection form (a click
// remembers a row, a double click returns it at once).
//
// The caller gives the start range and reads the confirmed range back with
// the result; the name fragment is FilterInputName, written back when its
// text box loses the focus. "Select Import(s)" with nothing chosen says
// "Please select first an Import." and the dialog stays open. "Cancel"
// returns nothing: the caller keeps its own range.
//
// Failures: a query that fails is shown as a warning and the previous list
// stays. Single-threaded; the database must outlive the model.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/SwiftImport.h"

namespace sql {
class DBInterface;
}

namespace selectimporttext {
inline constexpr std::string_view kCaption = "Select Import";
inline constexpr std::string_view kDateFrom = "Date from";
inline constexpr std::string_view kDateTo = "Date to";
inline constexpr std::string_view kFileNameLabel = "File name contains";
inline constexpr std::string_view kRefresh = "Refresh View";
inline constexpr std::string_view kSelect = "Select Import(s)";
inline constexpr std::string_view kCancel = "Cancel";
}  // namespace selectimporttext

struct SelectedImport {
  std::string importId;
  std::string fileName;
};

struct SelectImportResult {
  std::vector<SelectedImport> imports;  // in list order
  std::tm from{};
  std::tm to{};
};

class SelectImportModel {
 public:
  static constexpr int kColumnCount = 8;
  static constexpr int kRowLimit = 1000;

  // Reads FilterInputName; does not query yet (Refresh).
  SelectImportModel(sql::DBInterface& database, const std::tm& from, const std::tm& to, bool multiple);
  SelectImportModel(const SelectImportModel&) = delete;
  SelectImportModel& operator=(const SelectImportModel&) = delete;

  bool Multiple() const { return multiple_; }
  const std::tm& FromDate() const { return from_; }
  const std::tm& ToDate() const { return to_; }
  void SetDateRange(const std::tm& from, const std::tm& to);
  const std::string& NameFilter() const { return nameFilter_; }
  void SetNameFilter(std::string text) { nameFilter_ = std::move(text); }
  // Writes FilterInputName.
  void NameFilterFocusLost() const;

  // "Refresh View": the list anew; the checks and the remembered row are
  // dropped. False when the query failed (shown).
  bool Refresh();

  // "Select", "Imp.Id", "File name", "Time stamp", "User", "Status",
  // "Message Count", "Reject Count".
  static std::string ColumnTitle(int column);
  static int ColumnWidth(int column);
  int RowCount() const { return static_cast<int>(imports_.size()); }
  // Column 0 is the check box (no text); "" out of range.
  std::string CellText(int row, int column) const;
  const std::vector<SwiftImport>& Imports() const { return imports_; }

  // Multiple selection: the check boxes.
  bool IsChecked(int row) const;
  void SetChecked(int row, bool checked);
  // Single selection: a click remembers the row (-1: none).
  void Click(int row);
  int ClickedRow() const { return clicked_; }
  // Single selection: a double click returns the row at once (nullopt in the
  // multiple form or out of range).
  std::optional<SelectImportResult> DoubleClick(int row);
  // "Select Import(s)": the checked rows (multiple) or the clicked row
  // (single); nullopt, after the notice, when nothing is chosen.
  std::optional<SelectImportResult> Confirm() const;

 private:
  SelectImportResult ResultOf(const std::vector<int>& rows) const;

  sql::DBInterface& database_;
  bool multiple_;
  std::tm from_;
  std::tm to_;
  std::string nameFilter_;
  std::vector<SwiftImport> imports_;
  std::vector<char> checked_;
  int clicked_ = -1;
};
