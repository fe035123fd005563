#include "ui/qt/SwiftFindDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/model/SwiftViewTypes.h"
#include "ui/qt/QtText.h"

SwiftFindDialog::SwiftFindDialog(SwiftViewModel& model, QWidget* parent) : QDialog(parent), find_(model) {
  setWindowTitle(ToQt(swiftviewtext::kFindDialogTitle));
  setModal(false);
  text_ = new QLineEdit(this);
  column_ = new QComboBox(this);
  regex_ = new QCheckBox(QStringLiteral("Allow Regular Expression"), this);
  findNext_ = new QPushButton(QStringLiteral("Find (Next)"), this);
  findNext_->setDefault(true);
  markAll_ = new QPushButton(QStringLiteral("Mark All"), this);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  connect(findNext_, &QPushButton::clicked, this, &SwiftFindDialog::FindNext);
  connect(markAll_, &QPushButton::clicked, this, &SwiftFindDialog::MarkAll);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Search Text"), this), 0, 0);
  layout->addWidget(text_, 0, 1);
  layout->addWidget(findNext_, 0, 2);
  layout->addWidget(new QLabel(QStringLiteral("Column"), this), 1, 0);
  layout->addWidget(column_, 1, 1);
  layout->addWidget(markAll_, 1, 2);
  layout->addWidget(regex_, 2, 1);
  layout->addWidget(close_, 2, 2);
}

void SwiftFindDialog::Open(int showCompctMode) {
  const SwiftViewChoices& choices = find_.OpenDialog(showCompctMode);
  if (showCompctMode >= 0 && showCompctMode <= 2) {
    column_->clear();
    for (const std::string& entry : choices.entries) column_->addItem(ToQt(entry));
  }
  column_->setCurrentIndex(choices.selected);
}

SwiftViewFind::Request SwiftFindDialog::CurrentRequest() const {
  SwiftViewFind::Request request;
  request.text = FromQt(text_->text());
  request.column = SwiftViewFind::ColumnOf(column_->currentIndex());
  request.regex = regex_->isChecked();
  return request;
}

void SwiftFindDialog::FindNext() {
  Q_EMIT Searched(find_.FindNext(CurrentRequest()));
}

void SwiftFindDialog::MarkAll() {
  Q_EMIT Searched(find_.MarkAll(CurrentRequest()));
}

void SwiftFindDialog::done(int result) {
  find_.Close();
  QDialog::done(result);
  Q_EMIT Closed();
}
