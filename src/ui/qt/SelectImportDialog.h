// The "Select Import" dialog over SelectImportModel: the stored imports of a
// date range whose file name contains a fragment, with check boxes (multiple
// selection) or a click and double click (single selection). The caller
// gives the start range and reads Result() after Accepted; Cancel leaves no
// result. The list is read when the dialog is made.
#pragma once

#include <QDialog>
#include <ctime>
#include <optional>

#include "ui/model/SelectImportModel.h"

class ListGridModel;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace sql {
class DBInterface;
}

class SelectImportDialog : public QDialog {
  Q_OBJECT

 public:
  SelectImportDialog(sql::DBInterface& database, const std::tm& from, const std::tm& to, bool multiple,
                     QWidget* parent = nullptr);

  SelectImportModel& Model() { return model_; }
  // The imports and the range confirmed (after Accepted).
  const std::optional<SelectImportResult>& Result() const { return result_; }

  // "Refresh View", "Select Import(s)"; a double click on a row (single form).
  void Refresh();
  void SelectImports();
  void RowDoubleClicked(int row);

  QTreeView* Grid() const { return grid_; }
  QDateEdit* FromDate() const { return from_; }
  QDateEdit* ToDate() const { return to_; }
  QLineEdit* NameBox() const { return name_; }
  QPushButton* SelectButton() const { return select_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeDates();

  SelectImportModel model_;
  std::optional<SelectImportResult> result_;
  ListGridModel* table_ = nullptr;
  QTreeView* grid_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* select_ = nullptr;
};
