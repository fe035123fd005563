#include "ui/qt/HelpCommands.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "ui/model/AboutBoxText.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/AboutDialog.h"
#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"
#include "ui/qt/SupportedTypesDialog.h"

namespace helpcommands {

void ShowAboutBox(QWidget* parent, int ruleSource, const std::string& release) {
  aboutbox::Texts texts;
  try {
    WaitCursor wait;
    texts = aboutbox::Make(ruleSource, release);
  } catch (const SException& e) {
    ShowWarning(e.Text());
    return;
  }
  AboutDialog dialog(texts, parent);
  dialog.exec();
}

void ShowSupportedTypes(PageHost& host, int ruleSource) {
  std::vector<std::string> lines;
  try {
    WaitCursor wait;
    lines = ruleSource == 1 || ruleSource == 2 ? supportedtypes::LoadFromFormatDatabase()
                                               : supportedtypes::LoadFromRuleFiles();
  } catch (const SException& e) {
    ShowWarning(e.Text());
  }
  SupportedTypesDialog dialog(host, std::move(lines), host.WindowWidget());
  dialog.exec();
}

void OpenUserHandbook() {
  OpenUserHandbook([](const std::string& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(PathToQt(path))); });
}

void OpenUserHandbook(const handbook::Opener& open, const std::string& fileName) {
  try {
    handbook::Open(fileName, open);
  } catch (const SException& e) {
    ShowWarning(e.Text());
  }
}

}  // namespace helpcommands
