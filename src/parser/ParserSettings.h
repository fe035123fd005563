// The settings a parser works with, read once when it is created (and the
// few that every file run reads again). Passed by reference to every check,
// so no check reads the settings store in a loop.
#pragma once

#include <string>

// What a batch run's command line says about parsing ("/AUTO:", "/HOLD:",
// "/FILTER:"); the application passes it down.
struct BatchParseOptions {
  bool batchMode = false;
  std::string holdFilePath;
  std::string messageTypeFilter;
};

struct ParserSettings {
  bool ignoreOrderErrors = false;        // PARSER IgnoreOrderErrors on iff 1
  bool checkEndOfLine = false;           // PARSER CheckEndOfLine on iff 1
  bool holdCopy = false;                 // batch: "/HOLD:" given; else CopyToHoldFile on iff 1
  std::string batchHoldPath;             // "/HOLD:" in batch runs
  bool checkForValidChars = false;       // PARSER CheckForValidChars on iff 1
  bool replaceActive = false;            // PARSER ReplaceActive on iff 1
  std::string replaceThis;               // PARSER ReplaceThis
  std::string replaceBy;                 // PARSER ReplaceBy
  bool showWarnings = true;              // PARSER ShowWarnings on unless 0
  bool checkLengthOfNumberFields = false;
  bool checkCurrencyCodes = false;
  bool checkDecimalPlaces = false;
  bool checkBlockSyntax = false;
  bool useMaxLimit = false;              // PARSER UseMaxLimit on iff 1
  long maxMessageLimit = 99999;          // PARSER MaxMessageLimit, read as a number
  bool corvatines = false;               // PARSER Corvatines on unless 0 (default "0")
  int maxMessageSize = 9800;             // PARSER MaxMessageSize (integer)
  std::string standardsRelease;          // PARSER StandardsRelease
  std::string pathToRuleFiles;           // APPLICATION PathToRuleFiles
  std::string installDirectory;          // APPLICATION InstallDirectory
  std::string preProcessingDll;          // APPLICATION PreProcessingDll as stored
  std::string corvatineDll;              // APPLICATION CorvatineDll as stored
  int formatDataBase = 1;                // APPLICATION FormatDataBase
  bool automaticXmlConvert = false;      // XML AutomaticXmlConvert on iff 1
  std::string xmlExportPath;             // XML XmlExportPath
  std::string xmlFileExtension;          // XML XmlFileExtension
  std::string holdFilePath;              // DATABASE HoldFilePath
  bool batchMode = false;                // the process runs as a batch job
  std::string batchFilter;               // "/FILTER:" in batch runs

  int threads = 0;  // PARSER ParseThreads: worker threads of an import, 0 one per core

  // Reads every value above from the settings store and the batch options.
  static ParserSettings Read(const BatchParseOptions& batch = {});
};
