#include "ui/qt/ScreenshotDialogs.h"

#include "ui/model/AboutBoxText.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/AboutDialog.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SupportedTypesDialog.h"

namespace screenshots {

namespace {

QWidget* Shown(QWidget* dialog) {
  dialog->show();
  return dialog;
}

}  // namespace

std::vector<DialogShot> Dialogs(MainWindow& window) {
  std::vector<DialogShot> shots;
  shots.push_back({"10-about-box", [&window] {
                     return Shown(new AboutDialog(aboutbox::Make(0, "SR21"), &window));
                   }});
  shots.push_back({"11-supported-message-types", [&window] {
                     return Shown(new SupportedTypesDialog(window, supportedtypes::LoadFromRuleFiles(), &window));
                   }});
  return shots;
}

}  // namespace screenshots
