// SettingsKeys: every section and key of the settings store, with its type,
// default and reading, and one typed reader per key.
//
// Names are spelled exactly as stored, letter for letter (ShowCompctMode,
// XML_EPXORT_DIRECTORY). Readers go to the store at each call (nothing is
// cached) and never create a value; a missing value gives the key's default.
// Flag readings:
//   kOnIff1     on only for the text "1" (missing: off);
//   kOnUnless0  off only for the text "0" (missing: on, unless the default is "0").
// Numbers held as text are read with the usual decimal conversion (leading
// digits; no digits gives 0).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace settings {

// Sections.
inline constexpr char kSectionApplication[] = "APPLICATION";
inline constexpr char kSectionDatabase[] = "DATABASE";
inline constexpr char kSectionParser[] = "PARSER";
inline constexpr char kSectionGrid[] = "GRID";
inline constexpr char kSectionGridColor[] = "GRID_COLOR";
inline constexpr char kSectionPath[] = "PATH";
inline constexpr char kSectionXml[] = "XML";

// APPLICATION
inline constexpr char kLogFile[] = "LogFile";
inline constexpr char kLogLevel[] = "LogLevel";
inline constexpr char kInstallDirectory[] = "InstallDirectory";
inline constexpr char kPathToRuleFiles[] = "PathToRuleFiles";
inline constexpr char kExtraFormatFile[] = "ExtraFormatFile";
inline constexpr char kExtraFieldFile[] = "ExtraFieldFile";
inline constexpr char kMatchRefXmlFile[] = "MatchRefXmlFile";
inline constexpr char kMessageReferenceXmlFile[] = "MessageReferenceXmlFile";
inline constexpr char kMatchRuleFile[] = "MatchRuleFile";
inline constexpr char kPreProcessingDll[] = "PreProcessingDll";
inline constexpr char kCorvatineDll[] = "CorvatineDll";
inline constexpr char kSwiftFileExtension[] = "SwiftFileExtension";
inline constexpr char kFormatDataBase[] = "FormatDataBase";
inline constexpr char kMainWinPosLeft[] = "MainWinPosLeft";
inline constexpr char kMainWinPosTop[] = "MainWinPosTop";
inline constexpr char kMainWinPosRight[] = "MainWinPosRight";
inline constexpr char kMainWinPosBottom[] = "MainWinPosBottom";
inline constexpr char kPathToHelpFiles[] = "PathToHelpFiles";
inline constexpr char kDatabaseFilterType[] = "DatabaseFilterType";
inline constexpr char kDatabaseFilterMessageType[] = "DatabaseFilterMessageType";
inline constexpr char kFilterInputName[] = "FilterInputName";
inline constexpr char kDatabaseMessageView[] = "DatabaseMessageView";
inline constexpr char kMessageRangeTo[] = "MessageRangeTo";

// DATABASE
inline constexpr char kConnectionString[] = "ConnectionString";
inline constexpr char kDatabaseTimeout[] = "DatabaseTimeout";
inline constexpr char kUserBulkInsert[] = "UserBulkInsert";
inline constexpr char kCheckConstraints[] = "CheckConstraints";
inline constexpr char kClientPathBulkFiles[] = "ClientPathBulkFiles";
inline constexpr char kServerPathBulkFiles[] = "ServerPathBulkFiles";
inline constexpr char kHoldFilePath[] = "HoldFilePath";
inline constexpr char kTimeFrameForSelection[] = "TimeFrameForSelection";
inline constexpr char kStoreValueRows[] = "StoreValueRows";
inline constexpr char kStoreMessageTree[] = "StoreMessageTree";

// PARSER
inline constexpr char kIgnoreOrderErrors[] = "IgnoreOrderErrors";
inline constexpr char kCheckEndOfLine[] = "CheckEndOfLine";
inline constexpr char kCopyToHoldFile[] = "CopyToHoldFile";
inline constexpr char kCheckForValidChars[] = "CheckForValidChars";
inline constexpr char kReplaceActive[] = "ReplaceActive";
inline constexpr char kReplaceThis[] = "ReplaceThis";
inline constexpr char kReplaceBy[] = "ReplaceBy";
inline constexpr char kShowWarnings[] = "ShowWarnings";
inline constexpr char kCheckLengthOfNumberFields[] = "CheckLengthOfNumberFields";
inline constexpr char kCheckCurrencyCodes[] = "CheckCurrencyCodes";
inline constexpr char kCheckDecimalPlaces[] = "CheckDecimalPlaces";
inline constexpr char kCheckBlockSyntax[] = "CheckBlockSyntax";
inline constexpr char kUseMaxLimit[] = "UseMaxLimit";
inline constexpr char kMaxMessageLimit[] = "MaxMessageLimit";
inline constexpr char kCorvatines[] = "Corvatines";
inline constexpr char kMaxMessageSize[] = "MaxMessageSize";
inline constexpr char kParseThreads[] = "ParseThreads";
inline constexpr char kRemoveMessageWrapper[] = "RemoveMessageWrapper";
inline constexpr char kUseLoadFilter[] = "UseLoadFilter";
inline constexpr char kFilterMsgType[] = "FilterMsgType";
inline constexpr char kStandardsRelease[] = "StandardsRelease";

// GRID
inline constexpr char kShowCompctMode[] = "ShowCompctMode";
inline constexpr char kGridLevel[] = "GridLevel";
inline constexpr char kAttributeSeparator[] = "AttributeSeparator";
inline constexpr char kShowBlock1[] = "ShowBlock1";
inline constexpr char kShowBlock2[] = "ShowBlock2";
inline constexpr char kShowBlock3[] = "ShowBlock3";
inline constexpr char kShowBlock5[] = "ShowBlock5";
inline constexpr char kDateFormat[] = "DateFormat";
inline constexpr char kDateSeparator[] = "DateSeparator";
inline constexpr char kThousandSeparator[] = "ThousandSeparator";

// GRID_COLOR (RGB encoding: red in bits 0-7, green 8-15, blue 16-23)
inline constexpr char kTopBackground[] = "TopBackground";
inline constexpr char kDetailBackground[] = "DetailBackground";
inline constexpr char kAttributeText[] = "AttributeText";
inline constexpr char kDescriptionText[] = "DescriptionText";
inline constexpr char kAttributeBackground[] = "AttributeBackground";
inline constexpr char kDetailSpecText[] = "DetailSpecText";

// PATH
inline constexpr char kLoadDirectory[] = "LOAD_DIRECTORY";
inline constexpr char kXmlExportDirectory[] = "XML_EPXORT_DIRECTORY";

// XML
inline constexpr char kAutomaticXmlConvert[] = "AutomaticXmlConvert";
inline constexpr char kXmlExportPath[] = "XmlExportPath";
inline constexpr char kXmlFileExtension[] = "XmlFileExtension";

enum class Type { kString, kInt };
enum class Reading { kText, kNumber, kOnIff1, kOnUnless0 };

struct KeyInfo {
  const char* section;
  const char* key;
  Type type;
  const char* default_text;     // kString keys
  std::int32_t default_number;  // kInt keys
  Reading reading;
};

// The whole table, section by section.
std::span<const KeyInfo> AllKeys();
// The entry of a key (names compared without regard to case), or nullptr.
const KeyInfo* FindKey(const std::string& section, const std::string& key);

// Table-driven access: the key's reading with its default.
std::string Text(const KeyInfo& info);     // an integer key gives its decimal text
std::int32_t Number(const KeyInfo& info);  // a string key is converted
bool IsOn(const KeyInfo& info);            // by the key's flag reading

// APPLICATION
std::string LogFile();
std::int32_t LogLevel();
std::string InstallDirectory();
std::string PathToRuleFiles();
std::string ExtraFormatFile();
std::string ExtraFieldFile();
std::string MatchRefXmlFile();
std::string MessageReferenceXmlFile();
std::string MatchRuleFile();
std::string PreProcessingDll();  // empty: the default plug-in name applies
std::string CorvatineDll();      // likewise
std::string SwiftFileExtension();
std::int32_t FormatDataBase();
std::int32_t MainWinPosLeft();
std::int32_t MainWinPosTop();
std::int32_t MainWinPosRight();
std::int32_t MainWinPosBottom();
std::string PathToHelpFiles();
std::int32_t DatabaseFilterType();  // 0, 1 or 2; anything else reads as 0
std::string DatabaseFilterMessageType();
std::string FilterInputName();
std::int32_t DatabaseMessageView();
std::int32_t MessageRangeTo();

// DATABASE
std::string ConnectionString();
std::string DatabaseTimeout();    // text; empty means 600 seconds to its user
bool UserBulkInsert();            // on unless 0 (the database layer at creation)
bool UserBulkInsertIsExactly1();  // the save's reading: on iff 1
bool CheckConstraints();
std::string ClientPathBulkFiles();
std::string ServerPathBulkFiles();
std::string HoldFilePath();
std::int32_t TimeFrameForSelection();
bool StoreValueRows();    // tValue rows with every stored message: on unless 0
bool StoreMessageTree();  // the four tree tables: on iff 1

// PARSER
bool IgnoreOrderErrors();
bool CheckEndOfLine();
bool CopyToHoldFile();
bool CheckForValidChars();
bool ReplaceActive();
std::string ReplaceThis();
std::string ReplaceBy();
bool ShowWarnings();
bool CheckLengthOfNumberFields();
bool CheckCurrencyCodes();
bool CheckDecimalPlaces();
bool CheckBlockSyntax();
bool UseMaxLimit();
std::string MaxMessageLimitText();  // as stored, "" when missing
std::int32_t MaxMessageLimit();     // the parser's reading: missing is 99999
bool Corvatines();
std::int32_t MaxMessageSize();
// Worker threads of an import; 0 (the default) means one per core.
std::int32_t ParseThreads();
bool RemoveMessageWrapper();
bool UseLoadFilter();
std::string FilterMsgType();
std::string StandardsRelease();

// GRID
std::int32_t ShowCompctMode();  // 0 compact, 1 standard, 2 extended
std::string GridLevelText();    // "1" to "4" as stored, "" when missing
std::int32_t GridLevel();       // the number; 0 when missing
std::string AttributeSeparator();
bool ShowBlock1();
bool ShowBlock2();
bool ShowBlock3();
bool ShowBlock5();
std::int32_t DateFormat();
std::int32_t DateSeparator();
std::int32_t ThousandSeparator();

// GRID_COLOR
std::uint32_t TopBackground();
std::uint32_t DetailBackground();
std::uint32_t AttributeText();
std::uint32_t DescriptionText();
std::uint32_t AttributeBackground();
std::uint32_t DetailSpecText();

// PATH
std::string LoadDirectory();
std::string XmlExportDirectory();

// XML
bool AutomaticXmlConvert();
std::string XmlExportPath();
std::string XmlFileExtension();

}  // namespace settings
