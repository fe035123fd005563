// Automatic XML conversion: after a message file has been parsed, its
// messages are also written as an XML export file when the setting
// AutomaticXmlConvert (section XML) is "1".
//
// The parse driver reads the settings once, when it is created
// (ReadXmlConvertSettings), and calls RunAutomaticXmlConvert after the last
// message of each file. Failures raise SException (texts in XmlExportFile.h);
// the driver catches them and adds their text to the import's log lines.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/SwiftParsedMessage.h"
#include "xml/XmlExportSink.h"

namespace xmlexport {

struct XmlConvertSettings {
  bool automatic = false;  // AutomaticXmlConvert is "1"
  std::string directory;   // XmlExportPath, as it stands
  std::string extension;   // XmlFileExtension, as it stands ("" leaves a trailing dot)
};

// The three settings of section XML, as stored now.
XmlConvertSettings ReadXmlConvertSettings();

// When the conversion is on: writes the file of inputPath with these messages
// (WriteXmlExportFile) and appends "Converted <inputPath> to XML file <path>"
// to logLines. Does nothing when it is off.
void RunAutomaticXmlConvert(const XmlConvertSettings& settings, std::span<const SwiftParsedMessage> messages,
                            const std::string& inputPath, std::vector<std::string>& logLines,
                            XmlExportSink* sink = nullptr);

}  // namespace xmlexport
