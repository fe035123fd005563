// Settings work done once at start-up: the entries an installer would write
// (on a fresh profile) and the normalisations of stored values.
#pragma once

#include <string>

namespace startup {

// The share folder of this installation or build tree (rule files, the
// parameter file): <program folder>/../share/quorvale/, with a trailing '/'.
// "" when it does not exist.
std::string FindShareFolder();

// Fresh profile (no InstallDirectory): writes InstallDirectory,
// PathToRuleFiles, StandardsRelease "SR21", IgnoreOrderErrors 1, the three
// amount checks (CheckCurrencyCodes, CheckDecimalPlaces,
// CheckLengthOfNumberFields) 1, FormatDataBase 0 (the shipped rule files),
// GridLevel "4" (the Swift View shows every row), PathToHelpFiles (the share
// folder, where the handbook is), MatchRefXmlFile and MessageReferenceXmlFile
// (the shipped definition files of the share folder, when there), LogFile, HoldFilePath, XmlExportPath
// (<data>/xml) and XmlFileExtension "xml", each only where it is missing, and
// creates the data folders they name. Returns true when it wrote anything.
bool WriteFirstStartEntries(const std::string& shareFolder);

// An empty LogFile takes the value of TEMP (nothing is stored when TEMP is unset).
void NormalizeLogFile();

// "SR13" is stored back as "SR21"; returns the release in force.
std::string NormalizeStandardsRelease();

// Reads DateFormat, DateSeparator, ThousandSeparator (GRID) and the six
// GRID_COLOR values into the application-wide display settings.
void LoadDisplaySettings();

}  // namespace startup
