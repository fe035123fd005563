// Swift View window tests: a main window whose Swift View shows the sample
// import of the view model tests, and helpers that read what the QTreeView
// shows.
#pragma once

#include <QColor>
#include <QModelIndex>
#include <QStringList>
#include <memory>
#include <string>

#include "model/SwiftImport.h"
#include "rules/RuleContainers.h"
#include "ui/qt/MainWindow.h"

class QTreeView;
class SwiftViewWidget;

namespace swiftwindowtest {

// GRID and PARSER settings of the Swift View: ShowCompctMode, GridLevel ("" =
// missing), ShowWarnings.
void UseGridSettings(const std::string& mode, const std::string& gridLevel, const std::string& showWarnings = "1");

// Code words "NEWM" (long description "New Message") and qualifier "SEME"
// ("Sender's Reference Qualifier").
struct CodeTables {
  CodeTables();
  CodeMap swiftCodes;
  CodeMap qualifierCodes;
};

// A shown main window on the Swift View with the sample import filled in
// (make the settings first).
struct Page {
  Page();
  ~Page();
  SwiftViewWidget& view() const;
  QTreeView& grid() const;
  void Fill();

  CodeTables codes;
  SwiftImport import;
  std::unique_ptr<MainWindow> window;
};

// "col0|col1" of every row the tree shows, top to bottom.
QStringList ShownRows(QTreeView& grid, int secondColumn = 1);
QString Cell(const QModelIndex& index);
QColor Background(const QModelIndex& index);
QColor Foreground(const QModelIndex& index);
// The grid index of a data row's cell.
QModelIndex At(SwiftViewWidget& view, int dataRow, int column);

}  // namespace swiftwindowtest
