#include "parser/ParserSettings.h"

#include "base/SettingsKeys.h"

ParserSettings ParserSettings::Read(const BatchParseOptions& options) {
  ParserSettings p;
  p.ignoreOrderErrors = settings::IgnoreOrderErrors();
  p.checkEndOfLine = settings::CheckEndOfLine();
  p.batchMode = options.batchMode;
  p.batchHoldPath = options.batchMode ? options.holdFilePath : std::string();
  p.holdCopy = options.batchMode ? !options.holdFilePath.empty() : settings::CopyToHoldFile();
  p.batchFilter = options.batchMode ? options.messageTypeFilter : std::string();
  p.checkForValidChars = settings::CheckForValidChars();
  p.replaceActive = settings::ReplaceActive();
  p.replaceThis = settings::ReplaceThis();
  p.replaceBy = settings::ReplaceBy();
  p.showWarnings = settings::ShowWarnings();
  p.checkLengthOfNumberFields = settings::CheckLengthOfNumberFields();
  p.checkCurrencyCodes = settings::CheckCurrencyCodes();
  p.checkDecimalPlaces = settings::CheckDecimalPlaces();
  p.checkBlockSyntax = settings::CheckBlockSyntax();
  p.useMaxLimit = settings::UseMaxLimit();
  p.maxMessageLimit = settings::MaxMessageLimit();
  p.corvatines = settings::Corvatines();
  p.maxMessageSize = settings::MaxMessageSize();
  p.standardsRelease = settings::StandardsRelease();
  p.pathToRuleFiles = settings::PathToRuleFiles();
  p.installDirectory = settings::InstallDirectory();
  p.preProcessingDll = settings::PreProcessingDll();
  p.corvatineDll = settings::CorvatineDll();
  p.formatDataBase = settings::FormatDataBase();
  p.automaticXmlConvert = settings::AutomaticXmlConvert();
  p.xmlExportPath = settings::XmlExportPath();
  p.xmlFileExtension = settings::XmlFileExtension();
  p.holdFilePath = settings::HoldFilePath();
  p.threads = settings::ParseThreads();
  return p;
}
