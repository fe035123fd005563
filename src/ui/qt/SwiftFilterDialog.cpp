#include "ui/qt/SwiftFilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/model/SwiftViewTypes.h"
#include "ui/qt/QtText.h"

SwiftFilterDialog::SwiftFilterDialog(const std::vector<std::string>& types, const SwiftViewChoices& columns,
                                     QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQt(swiftviewtext::kFilterDialogTitle));
  type_ = new QComboBox(this);
  for (const std::string& type : types) type_->addItem(ToQt(type));
  type_->setCurrentIndex(-1);
  column_ = new QComboBox(this);
  for (const std::string& column : columns.entries) column_->addItem(ToQt(column));
  column_->setCurrentIndex(columns.selected);
  text_ = new QLineEdit(this);
  regex_ = new QCheckBox(QStringLiteral("Allow Regular Expression"), this);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Type"), type_);
  form->addRow(QStringLiteral("Column"), column_);
  form->addRow(QStringLiteral("Filter Text"), text_);
  form->addRow(QString(), regex_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons_);
}

SwiftViewFilter SwiftFilterDialog::Filter() const {
  SwiftViewFilter filter;
  if (type_->currentIndex() >= 0) filter.type = FromQt(type_->currentText());
  filter.column = column_->currentIndex() >= 0 ? column_->currentIndex() : 0;
  filter.text = FromQt(text_->text());
  filter.regex = regex_->isChecked();
  return filter;
}
