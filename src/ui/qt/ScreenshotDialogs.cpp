#include "ui/qt/ScreenshotDialogs.h"

#include <QDialog>
#include <QMenu>
#include <memory>

#include <QTabWidget>

#include "model/SwiftParsedMessage.h"
#include "ui/model/AboutBoxText.h"
#include "ui/model/LinkedMessagesModel.h"
#include "ui/model/SelectionDates.h"
#include "ui/qt/LinkedMessagesWindow.h"
#include "ui/qt/SelectImportDialog.h"
#include "ui/qt/SetupDialog.h"
#include "ui/qt/WindowDatabase.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/AboutDialog.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/FindTextDialog.h"
#include "ui/qt/FormatViewWidget.h"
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

// An MTXA5 or MTXA6 message whose fields carry the grid's values, for the
// picture of the Linked Messages window.
SwiftParsedMessage LinkedSample(char prefix, const std::vector<std::string>& values) {
  SwiftParsedMessage message;
  for (std::size_t i = 0; i < values.size(); ++i) {
    FieldDraft field;
    field.tag = "00X";
    field.qualifier = std::string(1, prefix) + "00" + std::to_string(i + 1);
    LineDraft line;
    line.value = ":" + field.qualifier + "//" + values[i];
    AttributeDraft attribute;
    attribute.value = values[i];
    attribute.number = 1;
    line.attributes.push_back(attribute);
    field.lines.push_back(line);
    message.AddItem(field);
  }
  return message;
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
  shots.push_back({"22-format-view-menu", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kFormat);
                     MenuShot(window, window.FormatView()->MenuActions(), "22-format-view-menu", save);
                   }});
  shots.push_back({"23-format-select-type", [&window](const Saver& save) {
                     window.ActivatePage(mainwindow::PageId::kFormat);
                     FormatViewWidget& page = *window.FormatView();
                     page.SetDialogRunner([&save](QDialog& dialog) {
                       ShowAndSave(dialog, "23-format-select-type", save);
                       return static_cast<int>(QDialog::Rejected);
                     });
                     page.SelectMessageTypeCommand();
                     page.SetDialogRunner([](QDialog& dialog) { return dialog.exec(); });
                   }});
  shots.push_back({"40-select-import", [&window](const Saver& save) {
                     const selectiondates::DateRange range = selectiondates::DefaultRange();
                     SelectImportDialog dialog(windowdb::Database(), range.from, range.to, true, &window);
                     ShowAndSave(dialog, "40-select-import", save);
                   }});
  const char* setupPages[] = {"41-setup-application", "42-setup-file-paths", "43-setup-colours",
                              "44-setup-database", "45-setup-xml"};
  for (int page = 0; page < 5; ++page) {
    const std::string name = setupPages[page];
    shots.push_back({name, [&window, page, name](const Saver& save) {
                       SetupDialog dialog(&window);
                       dialog.Pages()->setCurrentIndex(page);
                       ShowAndSave(dialog, name, save);
                     }});
  }
  shots.push_back({"46-linked-messages", [&window](const Saver& save) {
                     LinkedMessagesModel model;
                     model.Xa5().AddMessage(LinkedSample('H', {"CH0012345678", "20240131", "1", "2", "PAY",
                                                               "COUPON", "CASH", "20240205"}));
                     model.Xa5().AddMessage(LinkedSample('H', {"CH0012345678", "20240131", "2", "2", "REC",
                                                               "REDEMPTION", "CASH", "20240206"}));
                     LinkedMessagesWindow linked(std::move(model), &window);
                     ShowAndSave(linked, "46-linked-messages", save);
                   }});
  return shots;
}

}  // namespace screenshots
