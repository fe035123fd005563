// "About Quorvale": build, application version, rule file version, standards
// release and the product's web link. Built from the texts alone, so tests
// read it without exec().
#pragma once

#include <QDialog>

#include "ui/model/AboutBoxText.h"

class QLabel;
class HyperlinkLabel;

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(const aboutbox::Texts& texts, QWidget* parent = nullptr);

  QLabel* BuildLabel() const { return build_; }
  QLabel* ApplicationVersionLabel() const { return applicationVersion_; }
  QLabel* RuleFileVersionLabel() const { return ruleFileVersion_; }
  QLabel* SwiftStandardsLabel() const { return swiftStandards_; }
  HyperlinkLabel* Link() const { return link_; }

 private:
  QLabel* build_ = nullptr;
  QLabel* applicationVersion_ = nullptr;
  QLabel* ruleFileVersion_ = nullptr;
  QLabel* swiftStandards_ = nullptr;
  HyperlinkLabel* link_ = nullptr;
};
