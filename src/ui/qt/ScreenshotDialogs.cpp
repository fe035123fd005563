#include "ui/qt/ScreenshotDialogs.h"

#include "ui/qt/MainWindow.h"

namespace screenshots {

std::vector<DialogShot> Dialogs(MainWindow&) { return {}; }

}  // namespace screenshots
