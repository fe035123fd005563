#include "ui/qt/AboutDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/model/MainWindowTitle.h"
#include "ui/qt/HyperlinkLabel.h"
#include "ui/qt/QtText.h"

AboutDialog::AboutDialog(const aboutbox::Texts& texts, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Quorvale"));

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* product = new QLabel(ToQt(mainwindow::kProductTitle), this);
  QFont bold = product->font();
  bold.setBold(true);
  product->setFont(bold);

  auto value = [this](const std::string& text) {
    auto* label = new QLabel(ToQt(text), this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
  };
  build_ = value(texts.build);
  applicationVersion_ = value(texts.applicationVersion);
  ruleFileVersion_ = value(texts.ruleFileVersion);
  swiftStandards_ = value(texts.swiftStandards);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Build"), build_);
  form->addRow(QStringLiteral("Application Version"), applicationVersion_);
  form->addRow(QStringLiteral("Rule File Version"), ruleFileVersion_);
  form->addRow(QStringLiteral("SWIFT Standards"), swiftStandards_);

  link_ = new HyperlinkLabel(QString::fromLatin1(aboutbox::kWebAddress), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* head = new QHBoxLayout;
  head->addWidget(icon);
  head->addWidget(product, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addLayout(form);
  layout->addWidget(link_, 0, Qt::AlignLeft);
  layout->addWidget(buttons);
  setSizeGripEnabled(false);
}
