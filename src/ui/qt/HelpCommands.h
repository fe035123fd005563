// The Help menu: the About box, the Supported Message Types dialog and the
// user handbook, opened through the desktop. Errors are shown as warnings
// with ShowMessage.
#pragma once

#include <string>

#include "ui/model/HandbookPath.h"

class PageHost;
class QWidget;

namespace helpcommands {

// "About Quorvale": build, versions, release and the web link.
void ShowAboutBox(QWidget* parent, int ruleSource, const std::string& release);
// "Supported Message Types" with "Write List to Log" and "Close".
void ShowSupportedTypes(PageHost& host, int ruleSource);
// "User Handbook (pdf)": PathToHelpFiles and the handbook's file name, opened
// with the desktop's viewer; failures as message boxes.
void OpenUserHandbook();
// The same with another opener (tests) or file name.
void OpenUserHandbook(const handbook::Opener& open, const std::string& fileName = handbook::kPdfName);

}  // namespace helpcommands
