#include "xml/XmlExportCommand.h"

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "xml/XmlExportFile.h"

namespace xmlexport {
namespace {

constexpr char kDefaultExtension[] = "xml";

void RememberFolder(const std::string& chosenPath) {
  SettingsStore::Instance().SetString(settings::kSectionPath, settings::kXmlExportDirectory,
                                      XmlExportFolderOf(chosenPath));
}

void ShowDone() {
  ShowMessageTitled(kXmlExportDoneText, kXmlExportDoneCaption, msgbox::kOk | msgbox::kIconInformation);
}

}  // namespace

XmlExportDialog MakeXmlExportDialog(std::time_t now) {
  XmlExportDialog dialog;
  dialog.defaultExtension = kDefaultExtension;
  dialog.filter = std::string("XML File (*.") + kDefaultExtension + ")|*." + kDefaultExtension +
                  "|XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  dialog.defaultFileName = "SwiftExport" + std::string(stamp, length) + ".xml";
  dialog.initialFolder = settings::XmlExportDirectory();
  return dialog;
}

std::string XmlExportFolderOf(std::string_view chosenPath) {
  const auto separator = chosenPath.find_last_of("/\\");
  if (separator == std::string_view::npos) return "";
  return std::string(chosenPath.substr(0, separator + 1));
}

void RunXmlExportCommand(std::span<const SwiftImport> imports, const std::string& chosenPath, XmlExportSink* sink) {
  RememberFolder(chosenPath);
  WriteXmlExport(imports, chosenPath, sink);
  ShowDone();
}

void RunXmlExportCommand(std::span<const SwiftImport* const> imports, const std::string& chosenPath,
                         XmlExportSink* sink) {
  RememberFolder(chosenPath);
  WriteXmlExport(imports, chosenPath, sink);
  ShowDone();
}

}  // namespace xmlexport
