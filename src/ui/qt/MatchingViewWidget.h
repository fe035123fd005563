// The Matching View page over MatchingViewModel: the master and compare
// selections (through the Select Import dialog), the side and display
// options, the counters, the message range, the status line, the grid of the
// last run with its colours and folding, and the page's context menu
// ("MatchViewMenu"). "Show Reference Message" opens a window that does not
// block the page, made on first use; "Show Linked Messages" opens the Linked
// Messages window for the focused row's message.
//
// "Match Imports" runs on the window's thread with the wait cursor; the
// model's status texts are painted as they come. Modal dialogs and the
// export's file question run through replaceable runners (tests answer them).
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ui/model/MatchingViewModel.h"
#include "ui/model/SwiftViewColours.h"

class MatchingGridModel;
class PageHost;
class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace sql {
class DBInterface;
}

class MatchingViewWidget : public QWidget {
  Q_OBJECT

 public:
  using DialogRunner = std::function<int(QDialog&)>;
  // Asks for the export file; "" when cancelled.
  using SaveNameChooser = std::function<std::string(const std::string& proposed)>;

  MatchingViewWidget(PageHost& host, std::function<sql::DBInterface&()> database, SwiftViewCodeTables codes,
                     QWidget* parent = nullptr);
  ~MatchingViewWidget() override;

  MatchingViewModel& Model() { return model_; }
  void SetDialogRunner(DialogRunner run) { runDialog_ = std::move(run); }
  void SetSaveNameChooser(SaveNameChooser choose) { chooseSaveName_ = std::move(choose); }

  // "Select" of a row: the Select Import dialog, then the confirmed imports.
  void SelectImports(MatchingSelectionRow row);
  // "Match Imports".
  bool MatchImports();

  // --- Context menu commands (on the focused cell) ---
  void ShowLevel(int level);
  void ShowReferenceMessage();
  void ShowLinkedMessages();
  void CopyCellValue();
  void PrintGrid();
  void ExportData();
  const QList<QAction*>& MenuActions() const { return menuActions_; }
  QAction* FindAction(const QString& text) const;
  // Enables the menu's commands as the grid and the focused row allow.
  void UpdateMenu();

  // A double click on a grid cell (grid row, 1 = the first data row).
  void DoubleClickCell(int gridRow, int column);
  // The focused cell as a grid row and column (-1 without).
  void FocusCell(int gridRow, int column);
  int FocusedRow() const;

  // --- Controls, for tests and pictures ---
  QLineEdit* MasterText() const { return masterText_; }
  QLineEdit* CompareText() const { return compareText_; }
  QPushButton* SelectMasterButton() const { return selectMaster_; }
  QPushButton* SelectCompareButton() const { return selectCompare_; }
  QRadioButton* MasterLeftButton() const { return sideLeft_; }
  QRadioButton* SwapButton() const { return sideSwap_; }
  QCheckBox* MatchedBox() const { return matched_; }
  QCheckBox* UnmatchedBox() const { return unmatched_; }
  QCheckBox* KeysBox() const { return keys_; }
  QLineEdit* MessageCountBox() const { return count_; }
  QLineEdit* DifferencesBox() const { return differences_; }
  QLineEdit* WarningsBox() const { return warnings_; }
  QLineEdit* RangeFromBox() const { return rangeFrom_; }
  QLineEdit* RangeToBox() const { return rangeTo_; }
  QLabel* StatusLine() const { return status_; }
  QPushButton* MatchButton() const { return match_; }
  QTableView* Grid() const { return grid_; }
  MatchingGridModel* GridModel() const { return table_; }
  // nullptr until "Show Reference Message" first opened it.
  QDialog* ReferenceWindow() const { return reference_; }
  QPlainTextEdit* ReferenceText() const { return referenceText_; }

 private:
  void BuildMenu();
  void TakeOptions();
  void ShowCounters();
  void CellClicked(int gridRow, int column);
  void SetBusy(bool on);

  PageHost& host_;
  std::function<sql::DBInterface&()> database_;
  SwiftViewCodeTables codes_;
  MatchingViewModel model_;
  DialogRunner runDialog_;
  SaveNameChooser chooseSaveName_;
  int busy_ = 0;

  QLineEdit* masterText_ = nullptr;
  QLineEdit* compareText_ = nullptr;
  QPushButton* selectMaster_ = nullptr;
  QPushButton* selectCompare_ = nullptr;
  QRadioButton* sideLeft_ = nullptr;
  QRadioButton* sideSwap_ = nullptr;
  QCheckBox* matched_ = nullptr;
  QCheckBox* unmatched_ = nullptr;
  QCheckBox* keys_ = nullptr;
  QLineEdit* count_ = nullptr;
  QLineEdit* differences_ = nullptr;
  QLineEdit* warnings_ = nullptr;
  QLineEdit* rangeFrom_ = nullptr;
  QLineEdit* rangeTo_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* match_ = nullptr;
  QTableView* grid_ = nullptr;
  MatchingGridModel* table_ = nullptr;
  QList<QAction*> menuActions_;
  QDialog* reference_ = nullptr;
  QPlainTextEdit* referenceText_ = nullptr;
};
