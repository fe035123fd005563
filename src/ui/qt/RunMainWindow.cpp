#include "ui/qt/RunMainWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/SystemEvent.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/QtMessagePresenter.h"
#include "ui/qt/QtText.h"

namespace {

// Catches what a handler throws: shown like a fatal start-up error, then the
// run ends with exit code 1 once the box is closed.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv, const WindowContext& context) : QApplication(argc, argv), context_(context) {}

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      const std::string text = context_.exceptionText ? context_.exceptionText(std::current_exception())
                                                      : std::string("Exception in application.");
      ShowMessage(text, msgbox::kIconWarning);
      ReportSystemEvent(text);
      ShowMessage(text + "\nApplication error occurred.\nThe application will terminate.\n\n"
                         "Please have a look to this log file for more details:\n" +
                      AppLog::Instance().FileName(),
                  msgbox::kIconWarning);
      exit(1);
      return false;
    }
  }

 private:
  const WindowContext& context_;
};

// Qt aborts when it cannot reach a display; say what to do instead.
bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

int RunMainWindow(int argc, const char* const* argv, const WindowContext& context) {
  if (!HasDisplay()) {
    for (const WindowContext::Message& message : context.startupMessages) {
      std::fprintf(stderr, "quorvale: %s\n", message.text.c_str());
    }
    std::fprintf(stderr,
                 "quorvale: no display for the window (DISPLAY is not set); start a batch run with "
                 "/AUTO:YES /FILE:<file>\n");
    return 1;
  }
  // QApplication keeps argc and argv for its whole life.
  static int qtArgc = 0;
  static std::vector<char*> qtArgv;
  qtArgc = argc;
  qtArgv.clear();
  for (int i = 0; i < argc; ++i) qtArgv.push_back(const_cast<char*>(argv[i]));
  qtArgv.push_back(nullptr);
  GuardedApplication app(qtArgc, qtArgv.data(), context);
  QApplication::setApplicationName(QStringLiteral("Quorvale"));
  auto previous = SetMessagePresenter(std::make_unique<QtMessagePresenter>());

  for (const WindowContext::Message& message : context.startupMessages) {
    ShowMessageTitled(message.text, message.caption, message.style);
  }
  if (context.fatal) {
    SetMessagePresenter(std::move(previous));
    return 1;
  }
  int code = 0;
  {
    MainWindow window(context);
    window.show();
    // The file of "/FILE:" once the window is on the screen.
    const std::string startFile = context.messageFilePath;
    QTimer::singleShot(0, &window, [&window, startFile] { window.OpenStartFile(startFile); });
    code = QApplication::exec();
  }
  SetMessagePresenter(std::move(previous));
  return code;
}
