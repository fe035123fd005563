// The dialogs of the window, each opened without waiting (show, not exec)
// over a main window that holds an import, for the screenshot tool.
#pragma once

#include <functional>
#include <string>
#include <vector>

class MainWindow;
class QWidget;

namespace screenshots {

struct DialogShot {
  std::string name;                  // file name without ".png"
  std::function<QWidget*()> open;    // the dialog, shown; nullptr to skip
};

std::vector<DialogShot> Dialogs(MainWindow& window);

}  // namespace screenshots
