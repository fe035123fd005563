// Page 2 while the connection string is an unfilled template: what to do.
#pragma once

#include <QWidget>

class UndefinedDatabasePage : public QWidget {
  Q_OBJECT

 public:
  explicit UndefinedDatabasePage(QWidget* parent = nullptr);
};
