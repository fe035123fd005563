#include "ui/qt/HelpCommands.h"

namespace helpcommands {

void ShowAboutBox(QWidget*, int, const std::string&) {}
void ShowSupportedTypes(PageHost&, int) {}
void OpenUserHandbook() {}

}  // namespace helpcommands
