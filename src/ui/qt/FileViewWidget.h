// The File View page: the message text of one loaded import with its errors
// marked, find, print, save and paste.
#pragma once

#include <QWidget>
#include <string>

class PageHost;
class QPrinter;
class QPlainTextEdit;
class QTextEdit;
class SwiftImport;
class SwiftParsedMessage;

class FileViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit FileViewWidget(PageHost& host, QWidget* parent = nullptr);
  ~FileViewWidget() override;

  // DlgFileViewPage::ShowImportText and MarkErrors.
  void ShowImportText(const SwiftImport& import, bool rejectedOnly);
  void MarkErrors(const SwiftImport& import);
  // From the Swift View: the message's first line, or its error.
  void ShowOriginalMessage(const SwiftImport& import, const SwiftParsedMessage& message);
  void ShowError(const SwiftImport& import, const SwiftParsedMessage& message);
  // Empties the text (the import it showed is about to go).
  void Clear();

  // Context menu commands.
  void ReloadFile();
  void PasteFile();
  void PrintFile();
  void PrintFileTo(QPrinter& printer);

  // The text as shown (for tests and the status bar).
  QString Text() const;
  const SwiftImport* ShownImport() const { return shown_; }

 private:
  PageHost& host_;
  const SwiftImport* shown_ = nullptr;
  QTextEdit* text_ = nullptr;
};
