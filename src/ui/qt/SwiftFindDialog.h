// The modeless "Find Value" dialog of the Swift View over SwiftViewFind. The
// dialog searches and marks in the view model; the page follows through
// Searched (scrolls to and focuses the found cell, repaints the marks) and
// Closed (the marks are gone). The column list is taken from ShowCompctMode
// each time the dialog is opened. Controls are reachable for tests.
#pragma once

#include <QDialog>

#include "ui/model/SwiftViewFind.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class SwiftViewModel;

class SwiftFindDialog : public QDialog {
  Q_OBJECT

 public:
  SwiftFindDialog(SwiftViewModel& model, QWidget* parent = nullptr);

  // Fills the "Column" list for showCompctMode (other values keep the last
  // list with nothing chosen).
  void Open(int showCompctMode);

  // What "Find (Next)" and "Mark All" search for.
  SwiftViewFind::Request CurrentRequest() const;
  void FindNext();
  void MarkAll();

  QLineEdit* SearchText() const { return text_; }
  QComboBox* ColumnBox() const { return column_; }
  QCheckBox* RegexBox() const { return regex_; }
  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* MarkAllButton() const { return markAll_; }
  QPushButton* CloseButton() const { return close_; }

 Q_SIGNALS:
  void Searched(const SwiftViewFind::Result& result);
  void Closed();

 protected:
  void done(int result) override;

 private:
  SwiftViewFind find_;
  QLineEdit* text_ = nullptr;
  QComboBox* column_ = nullptr;
  QCheckBox* regex_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* markAll_ = nullptr;
  QPushButton* close_ = nullptr;
};
