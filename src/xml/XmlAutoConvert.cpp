#include "xml/XmlAutoConvert.h"

#include "base/SettingsKeys.h"
#include "xml/XmlExportFile.h"

namespace xmlexport {

XmlConvertSettings ReadXmlConvertSettings() {
  XmlConvertSettings result;
  result.automatic = settings::AutomaticXmlConvert();
  result.directory = settings::XmlExportPath();
  result.extension = settings::XmlFileExtension();
  return result;
}

void RunAutomaticXmlConvert(const XmlConvertSettings& settings, std::span<const SwiftParsedMessage> messages,
                            const std::string& inputPath, std::vector<std::string>& logLines,
                            XmlExportSink* sink) {
  if (!settings.automatic) return;
  const std::string written = WriteXmlExportFile(messages, inputPath, settings.directory, settings.extension, sink);
  logLines.push_back("Converted " + inputPath + " to XML file " + written);
}

}  // namespace xmlexport
