#include "ui/qt/QtMessagePresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include "ui/qt/QtText.h"

namespace {

int ShowBox(const std::string& text, const std::string& caption, unsigned style) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(caption.empty() ? QStringLiteral("Quorvale") : ToQt(caption));
  box.setText(ToQt(text));
  switch (style & 0xF0u) {
    case msgbox::kIconError: box.setIcon(QMessageBox::Critical); break;
    case msgbox::kIconQuestion: box.setIcon(QMessageBox::Question); break;
    case msgbox::kIconWarning: box.setIcon(QMessageBox::Warning); break;
    case msgbox::kIconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (style & 0x0Fu) {
    case msgbox::kOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case msgbox::kYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case msgbox::kYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return msgbox::kIdOk;
    case QMessageBox::Cancel: return msgbox::kIdCancel;
    case QMessageBox::Yes: return msgbox::kIdYes;
    case QMessageBox::No: return msgbox::kIdNo;
    default: return msgbox::kIdCancel;  // closed with Escape
  }
}

}  // namespace

int QtMessagePresenter::Show(const std::string& text, const std::string& caption, unsigned style) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return 0;
  if (QThread::currentThread() == app->thread()) return ShowBox(text, caption, style);
  int answer = 0;
  QMetaObject::invokeMethod(
      app, [&] { answer = ShowBox(text, caption, style); }, Qt::BlockingQueuedConnection);
  return answer;
}
