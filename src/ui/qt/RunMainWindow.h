// The interactive run: the Qt application, the window's message boxes, the
// main window with the start-up's "/FILE:", and the event loop. Exceptions
// that reach the event loop are shown and end the run with exit code 1.
#pragma once

#include "ui/qt/WindowContext.h"

int RunMainWindow(int argc, const char* const* argv, const WindowContext& context);
