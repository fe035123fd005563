#include "ui/qt/FileViewWidget.h"

#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/qt/PageHost.h"

FileViewWidget::FileViewWidget(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  auto* layout = new QVBoxLayout(this);
  text_ = new QTextEdit(this);
  text_->setReadOnly(true);
  layout->addWidget(text_);
}

FileViewWidget::~FileViewWidget() = default;

void FileViewWidget::ShowImportText(const SwiftImport& import, bool) { shown_ = &import; }
void FileViewWidget::MarkErrors(const SwiftImport&) {}
void FileViewWidget::ShowOriginalMessage(const SwiftImport&, const SwiftParsedMessage&) {}
void FileViewWidget::ShowError(const SwiftImport&, const SwiftParsedMessage&) {}
void FileViewWidget::Clear() {
  shown_ = nullptr;
  text_->clear();
}
void FileViewWidget::ReloadFile() {}
void FileViewWidget::PasteFile() {}
void FileViewWidget::PrintFile() {}
void FileViewWidget::PrintFileTo(QPrinter&) {}
QString FileViewWidget::Text() const { return text_->toPlainText(); }
