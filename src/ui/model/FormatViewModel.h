// FormatViewModel: the Format View ("Format View", page index 5) as plain
// data: the choice box of message types, the format grid of one type (its
// FormatTree as rows), the tag tree of the selected row and the qualifier
// text of the selected tag, and the format tree CSV export. The window draws
// it; it changes no rule table and does not use the parser's rule sets.
//
// Rule source (APPLICATION/FormatDataBase): the type list comes from the
// format database for 1 and 2 (tMessageTypes), else from MessageTypes.dat;
// a type's tables (rule entries, format specifications, qualifier
// specifications, field details, state table) from the format database only
// for exactly 1, else from the rule files of PathToRuleFiles.
//
// Grid: 6 columns "Tag" 150, "Content" 80, "M" 20, "R" 20, "No" 20,
// "Description" 200; row 0 is the header, rows 1.. the tree's elements in
// pre-order, the root first, column 0 drawn as a tree by depth. An empty cell
// shows "NOT SET". Column 0 text of data rows is blue; data rows alternate in
// background: even rows RGB(246,246,246), odd rows white.
//
// Failures: ShowMessageType raises SException "Error in Application Setup:
// 'PathToRuleFiles' is empty." (module DlgFormatPage) and the loaders' own
// errors; the page then stays emptied.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "rules/FormatTree.h"
#include "rules/RuleContainers.h"

namespace formatview {

inline constexpr const char* kNotSet = "NOT SET";
inline constexpr int kColumns = 6;
struct ColumnTitle {
  const char* title;
  int width;
};
inline constexpr ColumnTitle kColumnTitles[kColumns] = {{"Tag", 150}, {"Content", 80}, {"M", 20},
                                                        {"R", 20},    {"No", 20},      {"Description", 200}};

// Colours in the settings' RGB encoding (red in bits 0-7).
inline constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }
inline constexpr std::uint32_t kTagText = Rgb(0, 0, 255);
inline constexpr std::uint32_t kDefaultText = Rgb(0, 0, 0);
inline constexpr std::uint32_t kEvenRow = Rgb(246, 246, 246);
inline constexpr std::uint32_t kOddRow = Rgb(255, 255, 255);

struct GridRow {
  const FormatElement* element = nullptr;  // nullptr for the header row
  std::string cells[kColumns];             // as set ("" shows kNotSet)
  int depth = 0;                           // tree level of column 0 (the header 0)
};

// One tag tree item: an option with its format parts as children.
struct TagItem {
  std::string text;                // tag + "  (" + FMTDescription + ")" when the tag has a format
  std::vector<std::string> parts;  // FMTContent split at " and ", empty parts kept
};

}  // namespace formatview

class FormatViewModel {
 public:
  // Loads the type list (OpenPage's step 1); nothing is shown yet.
  FormatViewModel();

  // The choice box: "<type>  <description>" per type, in type order.
  const std::vector<std::string>& Choices() const { return choices_; }
  int ChosenIndex() const { return chosen_; }
  // The codes of "Select Message Type...": the built-in list, in its order.
  static std::vector<std::string> BuiltInTypeCodes();
  // Shows the first choice, as opening the page does (nothing without one).
  void ShowFirstChoice();
  // The choice box's entry i: its first five characters, row "1".
  void Choose(int index);

  // Loads the type's tables, builds the grid, selects the first data row
  // whose "No" equals rowText ("1" when empty) and fills its tag tree.
  void ShowMessageType(const std::string& type, const std::string& rowText);
  // The Swift View's "Show Message Format...": the message's type, at the
  // tag number of the last error recorded for it (row "1" without one).
  void ShowMessageFormat(const SwiftParsedMessage& message);

  const std::string& Type() const { return type_; }
  const std::vector<formatview::GridRow>& Rows() const { return rows_; }
  // The text a cell shows: its text, or "NOT SET" when it has none.
  std::string DisplayText(int row, int column) const;
  std::uint32_t TextColour(int row, int column) const;
  std::uint32_t Background(int row) const;

  // -1 when no row is selected.
  int SelectedRow() const { return selectedRow_; }
  // A click on a data row: fills the tag tree and selects its first item.
  void SelectRow(int row);

  const std::vector<formatview::TagItem>& TagTree() const { return tagItems_; }
  // Selects tag tree item `item`, or its format part `part` (>= 0): fills the qualifier text.
  void SelectTagItem(int item, int part = -1);
  const std::string& QualifierLabel() const { return qualifierLabel_; }
  const std::string& QualifierText() const { return qualifierText_; }

  // "FromatExport" + the first data row's column 0 + ".csv".
  std::string ProposedExportName() const;
  // The grid as the CSV export writes it: every row with ";" between cells,
  // each ended by "\n"; column 0 indented by five blanks per RULLevel + 1.
  std::string ExportText() const;
  // Writes ExportText to path (".csv" added to a name without "."); shows
  // "Can't open file <path>" as a warning when it cannot be written.
  bool Export(std::string path) const;
  // "Message Format" subtitle of the print: type + " - " + its description.
  std::string PrintSubtitle() const;

 private:
  void Clear();
  void LoadTables(const std::string& type);

  std::vector<std::string> choiceTypes_;
  std::vector<std::string> choices_;
  MessageTypeNameMap names_;
  int chosen_ = -1;

  std::string type_;
  RuleEntryList ruleEntries_;
  FormatSpecMap formatSpecs_;
  QualifSpecMap qualifSpecs_;
  FieldDetailMap fieldDetails_;
  StateTable stateTable_;
  FormatTree tree_;
  std::vector<formatview::GridRow> rows_;
  int selectedRow_ = -1;
  std::vector<formatview::TagItem> tagItems_;
  std::string qualifierLabel_ = "Qualifier";
  std::string qualifierText_;
};
