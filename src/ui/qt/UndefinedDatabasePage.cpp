#include "ui/qt/UndefinedDatabasePage.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

UndefinedDatabasePage::UndefinedDatabasePage(QWidget* parent) : QWidget(parent) {
  auto* group = new QGroupBox(QStringLiteral("Database not defined."), this);
  auto* inner = new QVBoxLayout(group);
  for (const char* line : {"Database connection string not defined.", "Open 'Application Setup' / 'Database Setup'.",
                           "Define a valid database connection string and restart the application."}) {
    inner->addWidget(new QLabel(QString::fromLatin1(line), group));
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addStretch();
}
