// The window's message boxes: every ShowMessage of the program becomes a
// modal QMessageBox with the style's buttons and icon. Called from a worker
// thread (an import running off the window's thread), the box is shown on the
// window's thread and the worker waits for the answer.
#pragma once

#include "base/MessageBox.h"

class QtMessagePresenter : public MessagePresenter {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned style) override;
  bool IsInteractive() const override { return true; }
};
