// The Start View: a picture, the program's purpose, and the buttons
// "New Import", "Database" and "Exit Application". Files dropped on it go to
// the Import View.
#pragma once

#include <QWidget>

class PageHost;
class QPushButton;

class StartViewWidget : public QWidget {
  Q_OBJECT

 public:
  StartViewWidget(PageHost& host, bool databaseInRow, QWidget* parent = nullptr);

  QPushButton* NewImportButton() const { return newImport_; }
  QPushButton* DatabaseButton() const { return database_; }
  QPushButton* ExitButton() const { return exit_; }

 Q_SIGNALS:
  void ExitRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPushButton* newImport_ = nullptr;
  QPushButton* database_ = nullptr;
  QPushButton* exit_ = nullptr;
};
