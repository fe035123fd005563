// The File View page: the message text of one loaded import with its errors
// marked, find, print, save and paste. FileViewModel holds the text, its
// formats and the operations; this page shows them in a read-only
// fixed-pitch text control and forwards its context menu and the "Find"
// dialog. The shown import is owned by the Import View (or Database View),
// which calls Clear before it goes.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/model/FileViewModel.h"

class FindTextDialog;
class PageHost;
class QMenu;
class QPrinter;
class QPlainTextEdit;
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
  // A text as it is (a stored message file, one stored message's blocks);
  // no import is shown.
  void ShowText(const std::string& text);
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
  // "Find...": the modal dialog.
  void Find();
  // The dialog wired to this page, not yet shown (Find runs it).
  std::unique_ptr<FindTextDialog> MakeFindDialog();
  // "Save File As...": the save dialog, then SaveFileTo.
  void SaveFileAs();
  // Writes the text to the chosen name (".txt" added when it has no ".");
  // false after the warning.
  bool SaveFileTo(const std::string& chosen);
  // The right-click menu, its actions wired to the commands.
  QMenu* MakeContextMenu(QWidget* parent);

  // The text as shown (for tests and the status bar).
  QString Text() const;
  const SwiftImport* ShownImport() const { return shown_; }
  FileViewModel& Model() { return model_; }
  QPlainTextEdit* TextControl() const { return text_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FindNext(const std::string& what);
  void MarkAll(const std::string& what);
  // The model's text, then its formats, selection and top line.
  void ShowModelText();
  void ApplyFormats();
  void ShowSelection();
  void ShowContextMenu(const QPoint& position);

  PageHost& host_;
  FileViewModel model_;
  const SwiftImport* shown_ = nullptr;
  std::string shownFile_;  // outlives the import for "Reload File"
  QPlainTextEdit* text_ = nullptr;
  // The top line was set while the page was hidden; set again when shown.
  bool scrollPending_ = false;
  // The runs drawn by the last ApplyFormats (start, length).
  std::vector<std::pair<std::size_t, std::size_t>> drawn_;
};
