#include "ui/qt/SupportedTypesDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"

SupportedTypesDialog::SupportedTypesDialog(PageHost& host, std::vector<std::string> lines, QWidget* parent)
    : QDialog(parent), host_(host), lines_(std::move(lines)) {
  setWindowTitle(QStringLiteral("Supported Message Types"));
  list_ = new QListWidget(this);
  for (const std::string& line : lines_) list_->addItem(ToQt(line));
  writeToLog_ = new QPushButton(QStringLiteral("Write List to Log"), this);
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setDefault(true);
  connect(writeToLog_, &QPushButton::clicked, this, &SupportedTypesDialog::WriteListToLog);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(writeToLog_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  resize(520, 480);
}

void SupportedTypesDialog::WriteListToLog() {
  const mainwindow::PageId active = host_.ActivePage();
  host_.ActivatePage(mainwindow::PageId::kLog);
  host_.SetLogText(supportedtypes::LogText(lines_));
  host_.ActivatePage(active);
  ShowWarning("Message List written to Log View.");
}
