#include "ui/qt/ScreenshotDialogs.h"

#include <QDialog>
#include <QMenu>
#include <memory>

#include "ui/model/AboutBoxText.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/AboutDialog.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FindTextDialog.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SupportedTypesDialog.h"
#include "ui/qt/SwiftFindDialog.h"
#include "ui/qt/SwiftViewWidget.h"

namespace screenshots {

namespace {

void ShowAndSave(QWidget& widget, const std::string& name, const Saver& save) {
  widget.show();
  save(widget, name);
  widget.close();
}

void MenuShot(MainWindow& window, const QList<QAction*>& actions, const std::string& name, const Saver& save) {
  QMenu menu(&window);
  menu.addActions(actions);
  menu.popup(window.mapToGlobal(QPoint(320, 220)));
  save(menu, name);
  menu.close();
}

}  // namespace

std::vector<DialogShot> Dialogs(MainWindow& window) {
  std::vector<DialogShot> shots;
  shots.push_back({"10-about-box", [&window](const Saver& save) {
                     AboutDialog dialog(aboutbox::Make(0, "SR21"), &window);
                     ShowAndSave(dialog, "10-about-box", save);
                   }});
  shots.push_back({"11-supported-message-types", [&window](const Saver& save) {
                     SupportedTypesDialog dialog(window, supportedtypes::LoadFromRuleFiles(), &window);
                     ShowAndSave(dialog, "11-supported-message-types", save);
                   }});
  shots.push_back({"12-swift-view-menu", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kSwift);
                     MenuShot(window, window.SwiftView()->MenuActions(), "12-swift-view-menu", save);
                   }});
  shots.push_back({"13-swift-view-filter", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kSwift);
                     SwiftViewWidget& page = *window.SwiftView();
                     page.SetDialogRunner([&save](QDialog& dialog) {
                       ShowAndSave(dialog, "13-swift-view-filter", save);
                       return static_cast<int>(QDialog::Rejected);
                     });
                     page.MessageFilter();
                     page.SetDialogRunner([](QDialog& dialog) { return dialog.exec(); });
                   }});
  shots.push_back({"14-swift-view-find-value", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kSwift);
                     SwiftViewWidget& page = *window.SwiftView();
                     page.OpenFind();
                     if (page.FindDialog() != nullptr) ShowAndSave(*page.FindDialog(), "14-swift-view-find-value", save);
                   }});
  shots.push_back({"20-file-view-find", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kFile);
                     std::unique_ptr<FindTextDialog> dialog = window.FileView()->MakeFindDialog();
                     ShowAndSave(*dialog, "20-file-view-find", save);
                   }});
  shots.push_back({"21-file-view-menu", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kFile);
                     std::unique_ptr<QMenu> menu(window.FileView()->MakeContextMenu(&window));
                     menu->popup(window.mapToGlobal(QPoint(320, 220)));
                     save(*menu, "21-file-view-menu");
                     menu->close();
                   }});
  return shots;
}

}  // namespace screenshots
