// MatchingViewModel: the Matching View page as a plain model: the two import
// selections, the side and display options, the counters, the message range,
// the status line, the grid of the last run and the commands of the page and
// of its context menu. The window draws it and forwards the user's actions.
//
// Settings: AttributeSeparator (GRID) once when the model is made;
// MessageRangeTo (APPLICATION) for the range's "to" value, written back at
// every run; TimeFrameForSelection (DATABASE) for the first range of the
// Select Import dialog; ShowBlock1/2/3/5 and the grid colours at every run;
// PreProcessingDll (APPLICATION) for "Show Linked Messages".
//
// The run's data stays with the model until the next run or until a
// selection is confirmed. Not thread-safe (the window's thread).
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "matching/MatchRun.h"
#include "rules/DisplayFormats.h"
#include "ui/model/MatchingViewGrid.h"

namespace sql {
class DBInterface;
}

namespace matchingviewtext {
inline constexpr std::string_view kCaption = "Matching View";
inline constexpr std::string_view kMasterLabel = "Master Import";
inline constexpr std::string_view kCompareLabel = "Compare Import";
inline constexpr std::string_view kSelectButton = "Select";
inline constexpr std::string_view kSideMasterLeft = "Master Import on the left";
inline constexpr std::string_view kSideSwap = "Swap Master / Compare";
inline constexpr std::string_view kShowMatched = "Show Matched Messages";
inline constexpr std::string_view kShowUnmatched = "Show Unmatched Messages";
inline constexpr std::string_view kShowKeys = "Show Attribute Match Keys";
inline constexpr std::string_view kMessageCount = "Message Count";
inline constexpr std::string_view kDifferences = "Differencies";
inline constexpr std::string_view kWarnings = "Warnings";
inline constexpr std::string_view kRangeFrom = "Message Range From";
inline constexpr std::string_view kRangeTo = "Message Range To";
inline constexpr std::string_view kStatus = "Status Infos:";
inline constexpr std::string_view kMatchButton = "Match Imports";
inline constexpr std::string_view kMenuName = "MatchViewMenu";
inline constexpr std::string_view kContextMenu[] = {
    "Show Level 1",          "Show Level 2",         "Show Level 3",    "Show Details", "Show Reference Message",
    "Show Linked Messages",  "Copy Cell Value",      "Print Grid",      "Export Data",  "Close Menue"};
inline constexpr std::string_view kLinkedMessagesPlugin = "Ashmantle.dll";
inline constexpr std::string_view kExportFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
inline constexpr std::string_view kCantOpenFile = "Can't open file ";
inline constexpr std::string_view kReferenceWindowCaption = "Reference Message";
inline constexpr std::string_view kPrintHeader = "Quorvale";
inline constexpr std::string_view kPrintTitle = "Matched Messages";
inline constexpr std::string_view kQualifierBalloon = "Qualifier '%s'";
inline constexpr std::string_view kMasterLog = "Select Matching-Import: ";
inline constexpr std::string_view kCompareLog = "Select Reference-Import: ";
inline constexpr std::string_view kRangeMessage = "Please enter an integer between 1 and 99999.";
inline constexpr std::string_view kCsvLineEnd = "\n";
}  // namespace matchingviewtext

enum class MatchingSelectionRow { kMaster, kCompare };

// An import chosen in the Select Import dialog.
struct ChosenImport {
  std::string id;
  std::string fileName;
};

struct MatchingBalloon {
  std::string title;
  std::string text;
};

struct ReferenceMessageWindow {
  std::string title;
  std::string text;
};

class MatchingViewModel {
 public:
  // Reads AttributeSeparator and MessageRangeTo.
  MatchingViewModel();

  // Page values.
  const matching::MatchSelection& Selection(MatchingSelectionRow row) const {
    return row == MatchingSelectionRow::kMaster ? master_ : compare_;
  }
  int side = 0;  // 0: master on the left; 1: swapped
  bool showMatched = true;
  bool showUnmatched = false;
  bool showKeys = false;
  int rangeFrom = 1;
  int rangeTo = 10;
  const std::string& attributeSeparator() const { return separator_; }
  std::string MessageCountText() const { return std::to_string(counters_.messages); }
  std::string DifferencesText() const { return std::to_string(counters_.differences); }
  std::string WarningsText() const { return std::to_string(counters_.warnings); }
  const matching::MatchCounters& counters() const { return counters_; }
  const std::string& statusText() const { return status_; }
  // The text the last run put into the Log View.
  const std::string& logViewText() const { return logView_; }

  // "Select": the date range the Select Import dialog opens with (now minus
  // TimeFrameForSelection days to now the first time, later the range last
  // confirmed).
  std::pair<std::tm, std::tm> SelectRange(std::time_t now) const;
  // "Select Import(s)" confirmed: keeps the range, forgets the last run,
  // replaces the row's imports, logs each chosen import and empties the grid;
  // the counters keep their values. An empty choice changes nothing.
  void ConfirmSelection(MatchingSelectionRow row, const std::vector<ChosenImport>& chosen, const std::tm& fromDay,
                        const std::tm& toDay);

  // The range values as a run checks them: the text of the range message
  // when one is outside 1 to 99999 (the run goes on), else "".
  std::string RangeMessage() const;

  // "Match Imports": stores the range's "to" value, runs the comparison and
  // fills the grid. Status texts reach statusText() (and onStatus) while it
  // runs. false when the run did not complete (its warning has been shown).
  bool MatchImports(sql::DBInterface& db);
  std::function<void(std::string_view)> onStatus;  // optional: each status text as reported
  // The grid's row bound: the window's by default; a batch run, which has no
  // window grid, lifts it.
  SwiftViewRowLimits rowLimits;
  std::function<void(bool)> onBusy;                // optional: the wait cursor

  // The grid.
  const MatchingGrid& grid() const { return grid_; }
  MatchingGrid& grid() { return grid_; }
  std::string CellText(int row, int column) const { return grid_.Cell(row, column); }

  // Context menu.
  bool HasRows() const { return grid_.DataRowCount() > 0; }
  void ShowLevel(int level);  // 1, 2, 3 or 255 ("Show Details"); nothing without rows
  bool LinkedMessagesEnabled() const;
  // The message "Show Linked Messages" opens with; nullptr without a data row.
  const SwiftParsedMessage* LinkedMessagesMessage(int focusedRow) const { return grid_.MessageOf(focusedRow); }
  // "Copy Cell Value": the focused cell's text; nullopt without a focused cell.
  std::optional<std::string> CopyCellValue(int row, int column) const;
  // "Show Reference Message": nullopt without a focused data row.
  std::optional<ReferenceMessageWindow> ShowReferenceMessage(int focusedRow) const;
  // "Export Data".
  static std::string ProposedExportName(const std::tm& today);
  // The chosen path, ".csv" appended when it has no "." at all.
  static std::string ExportPath(const std::string& chosen);
  // Writes every row; false (after the warning "Can't open file " + path)
  // when the file cannot be opened.
  bool ExportData(const std::string& chosenPath) const;
  void AppendCsv(std::string& out) const;
  // Click on a "Qualifier" or column A cell of a row that is not a message row.
  std::optional<MatchingBalloon> Balloon(int row, int column, const SwiftViewCodeTables& codes) const;

  const matching::MatchData* runData() const { return run_.data.get(); }

 private:
  void Status(std::string_view text);

  matching::MatchSelection master_;
  matching::MatchSelection compare_;
  std::string separator_;
  matching::MatchCounters counters_;
  std::string status_;
  std::string logView_;
  std::optional<std::pair<std::tm, std::tm>> lastRange_;
  matching::MatchRunResult run_;
  MatchingGrid grid_;
};
