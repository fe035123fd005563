#include "ui/qt/FindTextDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindTextDialog::FindTextDialog(const QString& lastText, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Find"));
  setModal(true);
  auto* label = new QLabel(QStringLiteral("Find what"), this);
  findWhat_ = new QLineEdit(lastText, this);
  findWhat_->setMinimumWidth(240);
  label->setBuddy(findWhat_);
  findNext_ = new QPushButton(QStringLiteral("Find Next"), this);
  markAll_ = new QPushButton(QStringLiteral("Mark All"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  findNext_->setDefault(true);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(findNext_);
  buttons->addWidget(markAll_);
  buttons->addWidget(cancel_);
  buttons->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(findWhat_, 0, 1);
  layout->addLayout(buttons, 0, 2, 2, 1);
  layout->setRowStretch(1, 1);

  connect(findNext_, &QPushButton::clicked, this, [this] { Q_EMIT FindNextRequested(findWhat_->text()); });
  connect(markAll_, &QPushButton::clicked, this, [this] { Q_EMIT MarkAllRequested(findWhat_->text()); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  findWhat_->selectAll();
}
