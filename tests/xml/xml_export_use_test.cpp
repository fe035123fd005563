// The two users of the export file: the automatic conversion after a parse
// and the Import View's export command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "xml/XmlAutoConvert.h"
#include "xml/XmlExportCommand.h"
#include "xml/XmlExportFile.h"
#include "xml/FailingSink.h"
#include "xml/XmlFixtures.h"

using namespace xmlfixtures;

namespace {

// The frame every export file must have around its message texts.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<XMLSwiftExport>\n";
const std::string kTail = "</XMLSwiftExport>\n";

// Writes one value into the XML section of the shared settings store.
void SetXml(const char* key, const std::string& value) {
  SettingsStore::Instance().SetString(settings::kSectionXml, key, value);
}

TEST(XmlAutoConvert, ConvertsOnlyWhenSwitchedOnAndLogsThePath) {
  const std::string folder = testenv::MakeFolder("xmlout");
  const std::vector<SwiftParsedMessage> messages = {InputMessage(1), InputMessage(2)};
  SetXml(settings::kXmlExportPath, folder);
  SetXml(settings::kXmlFileExtension, "xml");

  // None of these flags switches the conversion on, not even "1 " with a trailing blank. The empty
  // flag skips the write, so that round reads whatever the store already holds.
  for (const char* flag : {"", "0", "yes", "1 "}) {
    if (*flag) SetXml(settings::kAutomaticXmlConvert, flag);
    const xmlexport::XmlConvertSettings off = xmlexport::ReadXmlConvertSettings();
    EXPECT_FALSE(off.automatic) << "'" << flag << "'";
    std::vector<std::string> logLines;
    xmlexport::RunAutomaticXmlConvert(off, messages, "/in/pay.fin", logLines);
    EXPECT_TRUE(logLines.empty());
  }
  // While switched off, the conversion may create nothing in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  SetXml(settings::kAutomaticXmlConvert, "1");
  const xmlexport::XmlConvertSettings on = xmlexport::ReadXmlConvertSettings();
  EXPECT_TRUE(on.automatic);
  EXPECT_EQ(on.directory, folder);
  EXPECT_EQ(on.extension, "xml");
  // The earlier line must be kept, with the new line appended after it. The log names the input
  // path as given and the output path built from the settings.
  std::vector<std::string> logLines = {"earlier line"};
  xmlexport::RunAutomaticXmlConvert(on, messages, "C:\\in\\pay.fin", logLines);
  EXPECT_EQ(logLines, (std::vector<std::string>{"earlier line", "Converted C:\\in\\pay.fin to XML file " + folder +
                                                                     "/pay.xml"}));
  EXPECT_EQ(testenv::ReadFile(folder + "/pay.xml"), kHead + xmlexport::GetSwiftMessageXml(messages[0]) +
                                                        xmlexport::GetSwiftMessageXml(messages[1]) + kTail);
}

TEST(XmlAutoConvert, FailureIsRaisedAndNotLoggedAsConverted) {
  // The settings are built directly, so the store plays no part; the message list is empty.
  xmlexport::XmlConvertSettings settings;
  settings.automatic = true;
  settings.directory = testenv::MakeFolder("xmlout") + "/missing";
  settings.extension = "xml";
  std::vector<std::string> logLines;
  try {
    xmlexport::RunAutomaticXmlConvert(settings, {}, "pay.fin", logLines);
    ADD_FAILURE() << "no exception";
  } catch (const SException& e) {
    EXPECT_EQ(e.Message(), "Cannot open xml file for writing.");
  }
  // A failed conversion must add no "Converted" line.
  EXPECT_TRUE(logLines.empty());
}

TEST(XmlExportCommand, DialogSetup) {
  // Fixing the zone to UTC makes the default file name the same on every runner.
  setenv("TZ", "UTC", 1);
  tzset();
  const std::time_t now = 1700000000;  // 2023-11-14 22:13:20 UTC
  xmlexport::XmlExportDialog dialog = xmlexport::MakeXmlExportDialog(now);
  EXPECT_EQ(dialog.defaultExtension, "xml");
  EXPECT_EQ(dialog.filter, "XML File (*.xml)|*.xml|XML Files (*.xml)|*.xml|All Files (*.*)|*.*||");
  // The default name is SwiftExport, the date, a dash, the time and ".xml".
  EXPECT_EQ(dialog.defaultFileName, "SwiftExport20231114-221320.xml");
  // The folder stays empty until one is stored under the path section.
  EXPECT_EQ(dialog.initialFolder, "");

  SettingsStore::Instance().SetString(settings::kSectionPath, settings::kXmlExportDirectory, "/data/exports/");
  // The stored folder is returned as it stands, trailing slash included.
  EXPECT_EQ(xmlexport::MakeXmlExportDialog(now).initialFolder, "/data/exports/");
}

TEST(XmlExportCommand, FolderOfTheChosenPath) {
  // The folder keeps its trailing separator of either kind; a bare file name gives an empty
  // folder.
  EXPECT_EQ(xmlexport::XmlExportFolderOf("/data/out/x.xml"), "/data/out/");
  EXPECT_EQ(xmlexport::XmlExportFolderOf("C:\\out\\x.xml"), "C:\\out\\");
  EXPECT_EQ(xmlexport::XmlExportFolderOf("x.xml"), "");
  // A folder whose name contains the file's name keeps it.
  EXPECT_EQ(xmlexport::XmlExportFolderOf("/data/x.xml.d/x.xml"), "/data/x.xml.d/");
}

TEST(XmlExportCommand, WritesAllImportsRemembersTheFolderAndConfirms) {
  // Ownership passes to SetMessagePresenter; the raw pointer is kept only to read the recorded
  // calls.
  auto* presenter = new RecordingPresenter();
  SetMessagePresenter(std::unique_ptr<MessagePresenter>(presenter));
  const std::string folder = testenv::MakeFolder("exports");
  std::vector<SwiftImport> imports(2);
  imports[0].messages = {InputMessage(1)};
  imports[1].messages = {InputMessage(1), InputMessage(2)};

  xmlexport::RunXmlExportCommand(imports, folder + "/all.xml");

  std::string expected = kHead;
  for (const SwiftImport& import : imports) {
    for (const SwiftParsedMessage& m : import.messages) expected += xmlexport::GetSwiftMessageXml(m);
  }
  EXPECT_EQ(testenv::ReadFile(folder + "/all.xml"), expected + kTail);
  // The remembered folder is the export path cut after its last separator, so it ends in '/'.
  EXPECT_EQ(settings::XmlExportDirectory(), folder + "/");
  // Exactly one message box must be shown, and only after the file is written.
  ASSERT_EQ(presenter->calls.size(), 1u);
  EXPECT_EQ(presenter->calls[0].text, "XML file successful exported.");
  EXPECT_EQ(presenter->calls[0].caption, "XML file Export.");
  EXPECT_EQ(presenter->calls[0].style, unsigned{msgbox::kIconInformation});
}

TEST(XmlExportCommand, FailedExportIsRaisedAndNotReportedAsSuccess) {
  auto* presenter = new RecordingPresenter();
  SetMessagePresenter(std::unique_ptr<MessagePresenter>(presenter));
  const std::string folder = testenv::MakeFolder("exports");
  std::vector<SwiftImport> imports(1);
  imports[0].messages = {InputMessage(1)};

  // A missing folder, then a full disk.
  EXPECT_THROW(xmlexport::RunXmlExportCommand(imports, folder + "/missing/all.xml"), SException);
  FailingSink sink(1);
  EXPECT_THROW(xmlexport::RunXmlExportCommand(imports, folder + "/all.xml", &sink), SException);

  // No confirmation is shown for a failed export, and neither attempt leaves a file in the folder.
  EXPECT_TRUE(presenter->calls.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
