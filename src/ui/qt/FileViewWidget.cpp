#include "ui/qt/FileViewWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "model/SwiftImport.h"
#include "ui/model/FileViewFiles.h"
#include "ui/qt/FindTextDialog.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"
#include "ui/qt/SwiftViewWidget.h"

namespace {

int ToPosition(std::size_t offset) { return static_cast<int>(offset); }

// The loaded import of the file, else the Import View's current or first one.
SwiftImport* ReloadedImport(ImportViewModel& imports, const std::string& fileName) {
  for (int number = 1; number <= imports.ImportCount(); ++number) {
    SwiftImport* import = imports.LoadedImport(number);
    if (import != nullptr && import->fileName == fileName) {
      imports.SetCurrentNumber(number);
      return import;
    }
  }
  if (SwiftImport* current = imports.CurrentImport()) return current;
  return imports.LoadedImport(1);
}

}  // namespace

FileViewWidget::FileViewWidget(PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setUndoRedoEnabled(false);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Read-only still lets the user select and move the insertion point.
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The marks' colours are chosen for black text on white.
  QPalette palette = text_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  text_->setPalette(palette);
  text_->setContextMenuPolicy(Qt::CustomContextMenu);
  text_->setAcceptDrops(false);
  connect(text_, &QWidget::customContextMenuRequested, this, &FileViewWidget::ShowContextMenu);
  text_->installEventFilter(this);
  text_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(5, 5, 5, 5);
  layout->addWidget(text_);
}

FileViewWidget::~FileViewWidget() = default;

void FileViewWidget::ShowImportText(const SwiftImport& import, bool rejectedOnly) {
  const WaitCursor wait;
  shown_ = &import;
  shownFile_ = import.fileName;
  model_.ShowImportText(import, rejectedOnly);
  ShowModelText();
}

void FileViewWidget::ShowText(const std::string& text) {
  const WaitCursor wait;
  shown_ = nullptr;
  shownFile_.clear();
  model_.ShowText(text);
  ShowModelText();
}

void FileViewWidget::MarkErrors(const SwiftImport& import) {
  const WaitCursor wait;
  model_.MarkErrors(import);
  ShowModelText();
}

void FileViewWidget::ShowOriginalMessage(const SwiftImport& import, const SwiftParsedMessage& message) {
  if (model_.ShowOriginalMessage(import, message)) ShowSelection();
}

void FileViewWidget::ShowError(const SwiftImport& import, const SwiftParsedMessage& message) {
  if (model_.ShowError(import, message)) ShowSelection();
}

void FileViewWidget::Clear() {
  shown_ = nullptr;
  shownFile_.clear();
  model_.Clear();
  text_->clear();
  drawn_.clear();
}

QString FileViewWidget::Text() const { return ToQt(model_.Text()); }

void FileViewWidget::ShowModelText() {
  text_->setPlainText(ToQt(model_.Text()));
  drawn_.clear();
  ApplyFormats();
  ShowSelection();
}

void FileViewWidget::ApplyFormats() {
  QTextDocument* document = text_->document();
  const int end = document->characterCount() - 1;
  const auto select = [&](QTextCursor& cursor, std::size_t start, std::size_t length) {
    cursor.setPosition(std::min(ToPosition(start), end));
    cursor.setPosition(std::min(ToPosition(start + length), end), QTextCursor::KeepAnchor);
  };
  // Only what was drawn before goes back to plain: resetting a whole large text costs.
  QTextCharFormat plain;
  plain.setForeground(Qt::black);
  plain.setFontWeight(QFont::Normal);
  plain.setFontUnderline(false);
  plain.setFontStrikeOut(false);
  for (const auto& [start, length] : drawn_) {
    QTextCursor run(document);
    select(run, start, length);
    run.setCharFormat(plain);
  }
  drawn_.clear();
  for (const FileViewFormat& format : model_.Formats()) {
    QTextCharFormat change;
    if (format.colour) change.setForeground(ToQColor(*format.colour));
    if (format.underline) change.setFontUnderline(*format.underline);
    if (format.bold) change.setFontWeight(*format.bold ? QFont::Bold : QFont::Normal);
    if (format.strikeOut) change.setFontStrikeOut(*format.strikeOut);
    QTextCursor run(document);
    select(run, format.start, format.length);
    run.mergeCharFormat(change);
    drawn_.emplace_back(format.start, format.length);
  }
}

void FileViewWidget::ShowSelection() {
  const int end = text_->document()->characterCount() - 1;
  QTextCursor cursor(text_->document());
  cursor.setPosition(std::min(ToPosition(model_.SelectionStart()), end));
  cursor.setPosition(std::min(ToPosition(model_.SelectionEnd()), end), QTextCursor::KeepAnchor);
  text_->setTextCursor(cursor);
  // Without wrapping the scroll bar counts lines.
  text_->verticalScrollBar()->setValue(model_.TopLine());
  scrollPending_ = !isVisible();
}

void FileViewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!scrollPending_) return;
  scrollPending_ = false;
  text_->verticalScrollBar()->setValue(model_.TopLine());
}

// --- Find ---

std::unique_ptr<FindTextDialog> FileViewWidget::MakeFindDialog() {
  auto dialog = std::make_unique<FindTextDialog>(ToQt(model_.LastSearch()), this);
  connect(dialog.get(), &FindTextDialog::FindNextRequested, this,
          [this](const QString& text) { FindNext(FromQt(text)); });
  connect(dialog.get(), &FindTextDialog::MarkAllRequested, this,
          [this](const QString& text) { MarkAll(FromQt(text)); });
  return dialog;
}

void FileViewWidget::Find() {
  const std::unique_ptr<FindTextDialog> dialog = MakeFindDialog();
  dialog->exec();
}

void FileViewWidget::FindNext(const std::string& what) {
  const QTextCursor cursor = text_->textCursor();
  model_.SetSelection(static_cast<std::size_t>(cursor.selectionStart()),
                      static_cast<std::size_t>(cursor.selectionEnd()));
  const bool found = model_.FindNext(what);
  ApplyFormats();
  if (found) ShowSelection();
}

void FileViewWidget::MarkAll(const std::string& what) {
  model_.MarkAll(what);
  ApplyFormats();
}

// --- Context menu commands ---

QMenu* FileViewWidget::MakeContextMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->addAction(QStringLiteral("Reload File"), this, &FileViewWidget::ReloadFile);
  menu->addAction(QStringLiteral("Find..."), this, &FileViewWidget::Find);
  menu->addAction(QStringLiteral("Print File"), this, &FileViewWidget::PrintFile);
  menu->addAction(QStringLiteral("Save File As..."), this, &FileViewWidget::SaveFileAs);
  menu->addAction(QStringLiteral("Paste File"), this, &FileViewWidget::PasteFile);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Close Menue"), menu, &QMenu::close);
  return menu;
}

void FileViewWidget::ShowContextMenu(const QPoint& position) {
  QMenu* menu = MakeContextMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(text_->viewport()->mapToGlobal(position));
}

void FileViewWidget::ReloadFile() {
  ImportViewWidget* importView = host_.ImportView();
  if (shown_ == nullptr || importView == nullptr) return;
  // The reload replaces the shown import; only its name lasts.
  const std::string fileName = shownFile_;
  QPointer<FileViewWidget> self(this);
  importView->ReloadFiles([self, fileName](bool ok) {
    if (!ok || self == nullptr || self->host_.ImportView() == nullptr) return;
    SwiftImport* import = ReloadedImport(self->host_.ImportView()->Model(), fileName);
    if (import == nullptr) return;
    if (SwiftViewWidget* swiftView = self->host_.SwiftView()) swiftView->ShowImport(*import, false);
    self->host_.ActivatePage(mainwindow::PageId::kFile);
    self->ShowImportText(*import, false);
    self->MarkErrors(*import);
  });
}

void FileViewWidget::PasteFile() {
  const QMimeData* clipboard = QApplication::clipboard()->mimeData();
  if (clipboard == nullptr || !clipboard->hasText()) return;
  std::string path;
  try {
    path = fileviewfiles::WritePastedText(FromQt(clipboard->text()));
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    return;
  }
  host_.ActivatePage(mainwindow::PageId::kImport);
  if (QWidget* window = host_.WindowWidget()) {
    window->raise();
    window->activateWindow();
  }
  if (ImportViewWidget* importView = host_.ImportView()) importView->AddFiles({path}, true);
}

void FileViewWidget::PrintFile() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, host_.WindowWidget() != nullptr ? host_.WindowWidget() : this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintFileTo(printer);
}

void FileViewWidget::PrintFileTo(QPrinter& printer) {
  const WaitCursor wait;
  printer.setDocName(ToQt(fileviewtext::kPrintDocument));
  printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
  // A copy laid out on the printer's page, so that the margins are the printer's alone.
  const std::unique_ptr<QTextDocument> document(text_->document()->clone());
  document->setDefaultFont(text_->font());
  document->documentLayout()->setPaintDevice(&printer);
  QTextFrameFormat frame = document->rootFrame()->frameFormat();
  frame.setMargin(0);
  document->rootFrame()->setFrameFormat(frame);
  document->setPageSize(QSizeF(printer.width(), printer.height()));
  document->print(&printer);
}

void FileViewWidget::SaveFileAs() {
  QFileDialog dialog(host_.WindowWidget() != nullptr ? host_.WindowWidget() : this,
                     QStringLiteral("Save File As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")});
  // The dialog adds the extension itself, so that it asks about the file really written.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveFileTo(PathFromQt(dialog.selectedFiles().front()));
}

bool FileViewWidget::SaveFileTo(const std::string& chosen) {
  try {
    fileviewfiles::SaveText(fileviewfiles::SaveFileName(chosen), model_.Text());
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    return false;
  }
  return true;
}

bool FileViewWidget::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == text_ && event->type() == QEvent::KeyRelease) ||
      (watched == text_->viewport() && event->type() == QEvent::MouseButtonRelease)) {
    host_.ShowStatusText(FileViewModel::LineStatusText(text_->textCursor().blockNumber()));
  }
  return QWidget::eventFilter(watched, event);
}
