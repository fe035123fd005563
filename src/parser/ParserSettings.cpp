#include "parser/ParserSettings.h"

#include <cstdlib>

#include "app/CommandLine.h"
#include "app/SettingsStore.h"

ParserSettings ParserSettings::Read() {
  SettingsStore& s = SettingsStore::Instance();
  const CommandLineOptions& options = AppOptions();
  ParserSettings p;
  p.ignoreOrderErrors = s.IsOnIff1("PARSER", "IgnoreOrderErrors");
  p.checkEndOfLine = s.IsOnIff1("PARSER", "CheckEndOfLine");
  p.batchMode = options.batchMode;
  p.batchHoldPath = options.batchMode ? options.holdFilePath : std::string();
  p.holdCopy = options.batchMode ? !options.holdFilePath.empty() : s.IsOnIff1("PARSER", "CopyToHoldFile");
  p.batchFilter = options.batchMode ? options.messageTypeFilter : std::string();
  p.checkForValidChars = s.IsOnIff1("PARSER", "CheckForValidChars");
  p.replaceActive = s.IsOnIff1("PARSER", "ReplaceActive");
  p.replaceThis = s.GetString("PARSER", "ReplaceThis");
  p.replaceBy = s.GetString("PARSER", "ReplaceBy");
  p.showWarnings = s.IsOnUnless0("PARSER", "ShowWarnings");
  p.checkLengthOfNumberFields = s.IsOnIff1("PARSER", "CheckLengthOfNumberFields");
  p.checkCurrencyCodes = s.IsOnIff1("PARSER", "CheckCurrencyCodes");
  p.checkDecimalPlaces = s.IsOnIff1("PARSER", "CheckDecimalPlaces");
  p.checkBlockSyntax = s.IsOnIff1("PARSER", "CheckBlockSyntax");
  p.useMaxLimit = s.IsOnIff1("PARSER", "UseMaxLimit");
  p.maxMessageLimit = std::atol(s.GetString("PARSER", "MaxMessageLimit", "99999").c_str());
  // Missing reads "0": the rule plug-ins stay off unless switched on.
  p.corvatines = s.GetString("PARSER", "Corvatines", "0") != "0";
  p.maxMessageSize = s.GetInt("PARSER", "MaxMessageSize", 9800);
  p.standardsRelease = s.GetString("PARSER", "StandardsRelease");
  p.pathToRuleFiles = s.GetString("APPLICATION", "PathToRuleFiles");
  p.installDirectory = s.GetString("APPLICATION", "InstallDirectory");
  p.preProcessingDll = s.GetString("APPLICATION", "PreProcessingDll");
  p.corvatineDll = s.GetString("APPLICATION", "CorvatineDll");
  p.formatDataBase = s.GetInt("APPLICATION", "FormatDataBase", 1);
  p.automaticXmlConvert = s.IsOnIff1("XML", "AutomaticXmlConvert");
  p.xmlExportPath = s.GetString("XML", "XmlExportPath");
  p.xmlFileExtension = s.GetString("XML", "XmlFileExtension");
  p.holdFilePath = s.GetString("DATABASE", "HoldFilePath");
  return p;
}
