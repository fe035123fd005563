// The Import View's "XML Export" command without its window: the settings of
// the save dialog, and what happens once the user has chosen a file.
//
// The window shows a save dialog set up from MakeXmlExportDialog (read-only
// box hidden, no overwrite prompt; the filter is in the "text|pattern|...||"
// form and is translated by the window), ends the command on Cancel, and on
// OK calls RunXmlExportCommand with the chosen path.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "model/SwiftImport.h"
#include "xml/XmlExportSink.h"

namespace xmlexport {

inline constexpr char kXmlExportDoneText[] = "XML file successful exported.";
inline constexpr char kXmlExportDoneCaption[] = "XML file Export.";

struct XmlExportDialog {
  std::string defaultExtension;  // "xml"
  std::string filter;            // "XML File (*.xml)|*.xml|XML Files (*.xml)|*.xml|All Files (*.*)|*.*||"
  std::string defaultFileName;   // "SwiftExport" + local time "%Y%m%d-%H%M%S" + ".xml"
  std::string initialFolder;     // PATH/XML_EPXORT_DIRECTORY; "" leaves the dialog's own choice
};

XmlExportDialog MakeXmlExportDialog(std::time_t now);

// The folder part of a chosen path, with its trailing separator ("/" or "\"),
// "" when it has none.
std::string XmlExportFolderOf(std::string_view chosenPath);

// Stores XmlExportFolderOf(chosenPath) in PATH/XML_EPXORT_DIRECTORY, writes
// every message of every import to chosenPath (WriteXmlExport) and shows
// "XML file successful exported." with the caption "XML file Export." and an
// information icon. A failed write raises SException (XmlExportFile.h) and
// shows nothing; the command does not catch it.
void RunXmlExportCommand(std::span<const SwiftImport> imports, const std::string& chosenPath,
                         XmlExportSink* sink = nullptr);
void RunXmlExportCommand(std::span<const SwiftImport* const> imports, const std::string& chosenPath,
                         XmlExportSink* sink = nullptr);

}  // namespace xmlexport
