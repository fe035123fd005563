// The dialogs and menus of the window, each opened without waiting over a
// main window that holds an import, for the screenshot tool.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MainWindow;
class QWidget;

namespace screenshots {

// Saves a picture of the widget under the name (without ".png").
using Saver = std::function<void(QWidget& widget, const std::string& name)>;

struct DialogShot {
  std::string name;
  // Opens the dialog or menu, saves its picture with the saver and closes it
  // again.
  std::function<void(const Saver& save)> take;
};

std::vector<DialogShot> Dialogs(MainWindow& window);

}  // namespace screenshots
