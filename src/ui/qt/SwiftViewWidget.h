// The Swift View page: the tree grid over SwiftViewModel (a QTreeView over a
// QAbstractItemModel that reads the model's rows on demand), its context
// menu, balloons, filter and find dialogs, printing and CSV export.
//
// The view model decides which rows are shown; after every change of its
// rows or their visibility the page hands the state to the QTreeView
// (SyncGrid): rows whose children are shown are expanded, the others
// collapsed. Fills, level changes, filtering, printing and exports show the
// wait cursor. Modal dialogs (filter, print, save) run through a dialog
// runner that tests replace, so that nothing blocks.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "ui/model/SwiftViewColours.h"
#include "ui/model/SwiftViewFind.h"
#include "ui/model/SwiftViewModel.h"

class PageHost;
class QAction;
class QDialog;
class QPrinter;
class QTreeView;
class SwiftFindDialog;
class SwiftGridModel;
class SwiftGridView;
class SwiftImport;
struct SwiftViewFilter;

class SwiftViewWidget : public QWidget {
  Q_OBJECT

 public:
  // Runs a modal dialog and returns its result (QDialog::Accepted or
  // Rejected).
  using DialogRunner = std::function<int(QDialog&)>;

  SwiftViewWidget(PageHost& host, SwiftViewCodeTables codes, QWidget* parent = nullptr);
  ~SwiftViewWidget() override;

  SwiftViewModel& Model() { return model_; }
  QTreeView* Grid() const;

  // DlgTreePage::ShowImport: reads ShowCompctMode and fills the grid.
  void ShowImport(const SwiftImport& import, bool rejectedOnly);
  // Empties the grid (the import it showed is about to go).
  void ClearGrid();

  // "Print Grid": the print dialog, then the grid.
  void PrintGrid();
  // The grid on a printer set up by the caller (a PDF file in tests).
  void PrintGridTo(QPrinter& printer);
  // "Export Data" without its dialog; false after the warning.
  bool ExportData(const std::string& path);
  // "Reload File": the current import's file again through the Import View.
  void ReloadFile();

  // --- Context menu commands ---
  void ShowLevel(int level);
  void OpenFind();
  void MessageFilter();
  void ApplyFilter(const SwiftViewFilter& filter);
  void ShowErrorOfSelection();
  void ShowOriginalOfSelection();
  // "Show Message Format...": the Format View at the field where the
  // selected row's message failed.
  void ShowFormatOfSelection();
  void CopyCellValue();
  // "Export Data": the save dialog, then ExportData.
  void ExportDataCommand();
  void ToggleViewMode();
  // Double click and the tree buttons.
  void ToggleRow(int dataRow);

  // The menu's actions in order ("Close Menue" last).
  const QList<QAction*>& MenuActions() const { return menuActions_; }
  QAction* FindAction(const QString& text) const;
  SwiftFindDialog* FindDialog() const { return find_; }
  SwiftGridModel* GridModel() const { return gridModel_; }
  // The index of a data row's cell in the grid's model.
  QModelIndex IndexOf(int dataRow, int column) const;
  // The balloon last shown (title, text, anchor), for tests.
  const std::optional<SwiftViewTip>& LastTip() const { return lastTip_; }

  void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }

 private:
  void BuildMenu();
  void ShowContextMenu(const QPoint& globalPos);
  // Replaces the grid's rows: change runs between the model's reset signals.
  void ChangeRows(const std::function<void()>& change);
  // Hands the view model's visibility to the QTreeView.
  void SyncGrid();
  void FitColumns();
  void OnClicked(const QModelIndex& index);
  void OnSearched(const SwiftViewFind::Result& result);
  int CurrentDataRow() const;

  PageHost& host_;
  SwiftViewModel model_;
  SwiftGridModel* gridModel_ = nullptr;
  SwiftGridView* grid_ = nullptr;
  SwiftFindDialog* find_ = nullptr;
  QList<QAction*> menuActions_;
  std::optional<SwiftViewTip> lastTip_;
  DialogRunner runDialog_;
  int fittedColumns_ = -1;
};
