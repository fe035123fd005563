#include "ui/qt/ScreenshotDialogs.h"

#include "ui/model/AboutBoxText.h"
#include "ui/model/SupportedTypesList.h"
#include <QMenu>

#include "ui/qt/AboutDialog.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FindTextDialog.h"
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
  shots.push_back({"20-file-view-find", [&window] {
                     window.ActivatePage(mainwindow::PageId::kFile);
                     return Shown(window.FileView()->MakeFindDialog().release());
                   }});
  shots.push_back({"21-file-view-menu", [&window] {
                     window.ActivatePage(mainwindow::PageId::kFile);
                     QMenu* menu = window.FileView()->MakeContextMenu(&window);
                     menu->popup(window.mapToGlobal(QPoint(300, 200)));
                     return static_cast<QWidget*>(menu);
                   }});
  return shots;
}

}  // namespace screenshots
