// The "Message Filter" dialog of the Swift View: it only collects the filter
// (type, column, text, regular expressions); the page applies it. Its
// controls are reachable so that tests fill them without running the dialog.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "ui/model/SwiftViewFilter.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;

class SwiftFilterDialog : public QDialog {
  Q_OBJECT

 public:
  // types: "Any" and the shown message types; columns: the list for
  // ShowCompctMode with its default entry. No type is chosen at first.
  SwiftFilterDialog(const std::vector<std::string>& types, const SwiftViewChoices& columns,
                    QWidget* parent = nullptr);

  // No type chosen: "" (every message passes); no column chosen: column 0.
  SwiftViewFilter Filter() const;

  QComboBox* TypeBox() const { return type_; }
  QComboBox* ColumnBox() const { return column_; }
  QLineEdit* TextEdit() const { return text_; }
  QCheckBox* RegexBox() const { return regex_; }
  QDialogButtonBox* Buttons() const { return buttons_; }

 private:
  QComboBox* type_ = nullptr;
  QComboBox* column_ = nullptr;
  QLineEdit* text_ = nullptr;
  QCheckBox* regex_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};
