#include "ui/qt/LogViewWidget.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/qt/QtText.h"

LogViewWidget::LogViewWidget(QWidget* parent) : QWidget(parent) {
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(text_);
}

void LogViewWidget::SetText(const std::string& text) {
  // The log's "\r\n" line ends become plain line ends.
  QString shown = ToQt(text);
  shown.remove(QLatin1Char('\r'));
  text_->setPlainText(shown);
}

QString LogViewWidget::Text() const { return text_->toPlainText(); }
