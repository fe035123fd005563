// The Format View page over FormatViewModel: the choice box of message types,
// the format grid (a tree in column 0, blue tags, alternating rows, "NOT SET"
// cells), the tag tree of the selected row and the qualifier text of the
// selected tag, and the page's context menu ("Format Menu").
//
// The page loads its type list and shows the first type when it is first
// shown (or when a test or another page calls Open), not when the window is
// made. A failed show (SException) is shown as a warning; the page stays
// emptied. Modal dialogs run through a runner that tests replace.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ui/model/FormatViewModel.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class FormatViewWidget : public QWidget {
  Q_OBJECT

 public:
  using DialogRunner = std::function<int(QDialog&)>;
  // Asks for the export file; "" when cancelled.
  using SaveNameChooser = std::function<std::string(const std::string& proposed)>;

  explicit FormatViewWidget(QWidget* parent = nullptr);
  ~FormatViewWidget() override;

  // Opening the page: the type list, then its first type (once).
  void Open();
  bool IsOpen() const { return model_ != nullptr; }
  // After Open.
  FormatViewModel& Model() { return *model_; }

  // DlgFormatPage::ShowMessageType; opens the page first when needed.
  void ShowMessageType(const std::string& type, const std::string& rowText);
  // A click on a grid row (1 = the first data row).
  void SelectGridRow(int row);
  // A click on an item of the tag tree, or on its format part (>= 0).
  void SelectTagItem(int item, int part = -1);

  // --- Context menu commands ---
  void SelectMessageTypeCommand();
  void CopyCellValue();
  void ExportFormatTree();
  void PrintFormatTree();
  const QList<QAction*>& MenuActions() const { return menuActions_; }
  QAction* FindAction(const QString& text) const;

  // --- Controls, for tests ---
  QComboBox* TypeChoice() const { return choice_; }
  QTreeWidget* Grid() const { return grid_; }
  QTreeWidget* TagTree() const { return tagTree_; }
  QLabel* QualifierLabel() const { return qualifierLabel_; }
  QPlainTextEdit* QualifierText() const { return qualifierText_; }
  // The grid item of a model row (1 = the first data row); nullptr outside.
  QTreeWidgetItem* GridItem(int row) const;

  void SetDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
  void SetSaveNameChooser(SaveNameChooser chooser) { chooseSaveName_ = std::move(chooser); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenu();
  void FillGrid();
  void FillTagTree();
  void ShowQualifier();
  void ShowGuarded(const std::function<void()>& show);
  int RowOfItem(const QTreeWidgetItem* item) const;

  std::unique_ptr<FormatViewModel> model_;
  QComboBox* choice_ = nullptr;
  QTreeWidget* grid_ = nullptr;
  QTreeWidget* tagTree_ = nullptr;
  QLabel* qualifierLabel_ = nullptr;
  QPlainTextEdit* qualifierText_ = nullptr;
  std::vector<QTreeWidgetItem*> gridItems_;  // by model row, [0] unused (the header)
  QList<QAction*> menuActions_;
  DialogRunner runDialog_;
  SaveNameChooser chooseSaveName_;
  bool filling_ = false;  // selection signals of our own fills are not clicks
};
