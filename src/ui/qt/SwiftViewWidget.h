// The Swift View page: the tree grid over SwiftViewModel (a QTreeView over a
// QAbstractItemModel that reads the model's rows on demand), its context
// menu, balloons, filter and find dialogs, printing and CSV export.
#pragma once

#include <QWidget>
#include <string>

#include "ui/model/SwiftViewColours.h"
#include "ui/model/SwiftViewModel.h"

class PageHost;
class QPrinter;
class QTreeView;
class SwiftImport;

class SwiftViewWidget : public QWidget {
  Q_OBJECT

 public:
  SwiftViewWidget(PageHost& host, SwiftViewCodeTables codes, QWidget* parent = nullptr);
  ~SwiftViewWidget() override;

  SwiftViewModel& Model() { return model_; }
  QTreeView* Grid() const { return grid_; }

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

 private:
  PageHost& host_;
  SwiftViewModel model_;
  QTreeView* grid_ = nullptr;
};
