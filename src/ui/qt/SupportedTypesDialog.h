// "Supported Message Types": the list of the rule base's message types,
// "Write List to Log" and "Close". Built from the lines alone, so tests drive
// it without exec().
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class PageHost;
class QListWidget;
class QPushButton;

class SupportedTypesDialog : public QDialog {
  Q_OBJECT

 public:
  SupportedTypesDialog(PageHost& host, std::vector<std::string> lines, QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  QPushButton* WriteToLogButton() const { return writeToLog_; }
  QPushButton* CloseButton() const { return close_; }

  // Replaces the Log View's text with the list (through the Log View and back
  // to the page that was active) and says so.
  void WriteListToLog();

 private:
  PageHost& host_;
  std::vector<std::string> lines_;
  QListWidget* list_ = nullptr;
  QPushButton* writeToLog_ = nullptr;
  QPushButton* close_ = nullptr;
};
