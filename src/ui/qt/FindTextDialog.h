// FindTextDialog: the File View's "Find" dialog ("Find what", "Find Next",
// "Mark All", "Cancel"), modal. It only collects the text: each button press
// is a signal the page answers; the dialog stays open until "Cancel". Its
// controls are reachable so that tests press the buttons without exec().
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class FindTextDialog : public QDialog {
  Q_OBJECT

 public:
  // lastText: the text box starts with it.
  explicit FindTextDialog(const QString& lastText, QWidget* parent = nullptr);

  QLineEdit* FindWhat() const { return findWhat_; }
  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* MarkAllButton() const { return markAll_; }
  QPushButton* CancelButton() const { return cancel_; }

 Q_SIGNALS:
  void FindNextRequested(const QString& text);
  void MarkAllRequested(const QString& text);

 private:
  QLineEdit* findWhat_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* markAll_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
