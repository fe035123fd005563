/*
 * Describes every setting in one constant table and reads it from the settings store at each call.
 * Each named reader finds its row with Entry by exact name and passes it to Text, Number or IsOn,
 * which decide how to read and what to fall back on from the row's type, defaults and reading.
 * AllKeys and FindKey expose the same rows to other code, FindKey ignoring case.
 * DatabaseFilterType adds a range check on top of the table, while UserBulkInsertIsExactly1 and
 * MaxMessageLimit go to the store directly with their own reading or default.
 */
#include "base/SettingsKeys.h"

#include <cstdlib>
#include <cstring>

#include "base/AsciiCase.h"
#include "base/SettingsStore.h"

namespace settings {
namespace {

// Short aliases keep each table row on one line.
constexpr Type kS = Type::kString;
constexpr Type kI = Type::kInt;

// section, key, type, default text, default number, reading
constexpr KeyInfo kKeys[] = {
    {kSectionApplication, kLogFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kLogLevel, kI, "", 0, Reading::kNumber},
    {kSectionApplication, kInstallDirectory, kS, "", 0, Reading::kText},
    {kSectionApplication, kPathToRuleFiles, kS, "", 0, Reading::kText},
    {kSectionApplication, kExtraFormatFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kExtraFieldFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kMatchRefXmlFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kMessageReferenceXmlFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kMatchRuleFile, kS, "", 0, Reading::kText},
    {kSectionApplication, kPreProcessingDll, kS, "", 0, Reading::kText},
    {kSectionApplication, kCorvatineDll, kS, "", 0, Reading::kText},
    {kSectionApplication, kSwiftFileExtension, kS, "", 0, Reading::kText},
    {kSectionApplication, kFormatDataBase, kI, "", 1, Reading::kNumber},
    {kSectionApplication, kMainWinPosLeft, kI, "", -1, Reading::kNumber},
    {kSectionApplication, kMainWinPosTop, kI, "", -1, Reading::kNumber},
    {kSectionApplication, kMainWinPosRight, kI, "", -1, Reading::kNumber},
    {kSectionApplication, kMainWinPosBottom, kI, "", -1, Reading::kNumber},
    {kSectionApplication, kPathToHelpFiles, kS, "", 0, Reading::kText},
    {kSectionApplication, kDatabaseFilterType, kI, "", 0, Reading::kNumber},
    {kSectionApplication, kDatabaseFilterMessageType, kS, "", 0, Reading::kText},
    {kSectionApplication, kFilterInputName, kS, "", 0, Reading::kText},
    {kSectionApplication, kDatabaseMessageView, kI, "", 0, Reading::kNumber},
    {kSectionApplication, kMessageRangeTo, kI, "", 10, Reading::kNumber},
    {kSectionDatabase, kConnectionString, kS, "", 0, Reading::kText},
    {kSectionDatabase, kDatabaseTimeout, kS, "", 0, Reading::kText},
    {kSectionDatabase, kUserBulkInsert, kS, "", 0, Reading::kOnUnless0},
    {kSectionDatabase, kCheckConstraints, kS, "1", 0, Reading::kOnUnless0},
    {kSectionDatabase, kClientPathBulkFiles, kS, "", 0, Reading::kText},
    {kSectionDatabase, kServerPathBulkFiles, kS, "", 0, Reading::kText},
    {kSectionDatabase, kHoldFilePath, kS, "", 0, Reading::kText},
    {kSectionDatabase, kTimeFrameForSelection, kI, "", 7, Reading::kNumber},
    {kSectionDatabase, kStoreValueRows, kS, "1", 0, Reading::kOnUnless0},
    {kSectionDatabase, kStoreMessageTree, kS, "0", 0, Reading::kOnIff1},
    {kSectionParser, kIgnoreOrderErrors, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCheckEndOfLine, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCopyToHoldFile, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCheckForValidChars, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kReplaceActive, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kReplaceThis, kS, "", 0, Reading::kText},
    {kSectionParser, kReplaceBy, kS, "", 0, Reading::kText},
    {kSectionParser, kShowWarnings, kS, "", 0, Reading::kOnUnless0},
    {kSectionParser, kCheckLengthOfNumberFields, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCheckCurrencyCodes, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCheckDecimalPlaces, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kCheckBlockSyntax, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kUseMaxLimit, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kMaxMessageLimit, kS, "", 0, Reading::kNumber},
    {kSectionParser, kCorvatines, kS, "0", 0, Reading::kOnUnless0},
    {kSectionParser, kMaxMessageSize, kI, "", 9800, Reading::kNumber},
    {kSectionParser, kParseThreads, kI, "", 0, Reading::kNumber},
    {kSectionParser, kRemoveMessageWrapper, kS, "", 0, Reading::kOnUnless0},
    {kSectionParser, kUseLoadFilter, kS, "", 0, Reading::kOnIff1},
    {kSectionParser, kFilterMsgType, kS, "", 0, Reading::kText},
    {kSectionParser, kStandardsRelease, kS, "", 0, Reading::kText},
    {kSectionGrid, kShowCompctMode, kS, "", 0, Reading::kNumber},
    {kSectionGrid, kGridLevel, kS, "", 0, Reading::kNumber},
    {kSectionGrid, kAttributeSeparator, kS, " | ", 0, Reading::kText},
    {kSectionGrid, kShowBlock1, kS, "", 0, Reading::kOnIff1},
    {kSectionGrid, kShowBlock2, kS, "", 0, Reading::kOnIff1},
    {kSectionGrid, kShowBlock3, kS, "", 0, Reading::kOnIff1},
    {kSectionGrid, kShowBlock5, kS, "", 0, Reading::kOnIff1},
    {kSectionGrid, kDateFormat, kI, "", 0, Reading::kNumber},
    {kSectionGrid, kDateSeparator, kI, "", 0, Reading::kNumber},
    {kSectionGrid, kThousandSeparator, kI, "", 2, Reading::kNumber},
    {kSectionGridColor, kTopBackground, kI, "", 0xE0FFFF, Reading::kNumber},
    {kSectionGridColor, kDetailBackground, kI, "", 0xFFFFFF, Reading::kNumber},
    {kSectionGridColor, kAttributeText, kI, "", 0x000000, Reading::kNumber},
    {kSectionGridColor, kDescriptionText, kI, "", 0x646464, Reading::kNumber},
    {kSectionGridColor, kAttributeBackground, kI, "", 0xFFE6E6, Reading::kNumber},
    {kSectionGridColor, kDetailSpecText, kI, "", 0xFF6464, Reading::kNumber},
    {kSectionPath, kLoadDirectory, kS, "", 0, Reading::kText},
    {kSectionPath, kXmlExportDirectory, kS, "", 0, Reading::kText},
    {kSectionXml, kAutomaticXmlConvert, kS, "", 0, Reading::kOnIff1},
    {kSectionXml, kXmlExportPath, kS, "", 0, Reading::kText},
    {kSectionXml, kXmlFileExtension, kS, "", 0, Reading::kText},
};

// Letter case is ignored only in FindKey; Entry below compares names exactly.
bool IEquals(const std::string& a, const char* b) { return asciicase::Equals(a, b); }

// Readers name only keys of the table.
const KeyInfo& Entry(const char* section, const char* key) {
  // A linear scan of the whole table on every read; the first row matching both names wins.
  for (const auto& k : kKeys) {
    if (std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0) return k;
  }
  // A name missing from the table gets this row, with empty names, a string type, an empty default
  // and a text reading, so its reader asks the store for an empty section and key.
  static const KeyInfo kUnknown{"", "", Type::kString, "", 0, Reading::kText};
  return kUnknown;
}

}  // namespace

// The span covers the array in table order, so callers see rows section by section as listed.
std::span<const KeyInfo> AllKeys() { return kKeys; }

// Unlike Entry, this returns nullptr for an unknown name instead of a fallback row, and "parser"
// with "maxmessagesize" finds the MaxMessageSize row.
const KeyInfo* FindKey(const std::string& section, const std::string& key) {
  for (const auto& k : kKeys) {
    if (IEquals(section, k.section) && IEquals(key, k.key)) return &k;
  }
  return nullptr;
}

// Only the row's type decides here; its reading is not consulted.
std::string Text(const KeyInfo& info) {
  SettingsStore& store = SettingsStore::Instance();
  // An integer key missing from the store gives its default number as text: MaxMessageSize gives
  // "9800" and MainWinPosLeft gives "-1".
  if (info.type == Type::kInt) {
    return store.Has(info.section, info.key) ? store.GetString(info.section, info.key)
                                             : std::to_string(info.default_number);
  }
  // A string key passes its default text for the store to fall back on, such as " | " for
  // AttributeSeparator.
  return store.GetString(info.section, info.key, info.default_text);
}

// Like Text, this chooses by type alone and ignores the row's reading.
std::int32_t Number(const KeyInfo& info) {
  SettingsStore& store = SettingsStore::Instance();
  if (info.type == Type::kInt) return store.GetInt(info.section, info.key, info.default_number);
  // A string key holding a number: its default text converts like a stored one.
  if (store.Has(info.section, info.key)) return store.GetInt(info.section, info.key, 0);
  // Reached only for a string key missing from the store. The default "0" of Corvatines gives 0,
  // the empty default of GridLevel gives 0, and " | " also gives 0 because no digit follows the
  // blank.
  return std::atoi(info.default_text);
}

// Only kOnUnless0 is tested; every other reading, kText and kNumber included, is treated as on
// only for "1".
bool IsOn(const KeyInfo& info) {
  const std::string text = Text(info);
  // With the defaults, a missing CheckConstraints ("1") or ShowWarnings ("") reads as on and a
  // missing Corvatines ("0") as off. A kOnIff1 key such as StoreMessageTree is on only for exactly
  // "1", so " 1" or "yes" read as off.
  return info.reading == Reading::kOnUnless0 ? text != "0" : text == "1";
}

// Each reader below names its row with the same section and key constants the table rows use.
std::string LogFile() { return Text(Entry(kSectionApplication, kLogFile)); }
// An integer row missing from the store gives its default number: 0 here, 1 for FormatDataBase, -1
// for the window edges and 10 for MessageRangeTo.
std::int32_t LogLevel() { return Number(Entry(kSectionApplication, kLogLevel)); }
std::string InstallDirectory() { return Text(Entry(kSectionApplication, kInstallDirectory)); }
std::string PathToRuleFiles() { return Text(Entry(kSectionApplication, kPathToRuleFiles)); }
std::string ExtraFormatFile() { return Text(Entry(kSectionApplication, kExtraFormatFile)); }
std::string ExtraFieldFile() { return Text(Entry(kSectionApplication, kExtraFieldFile)); }
std::string MatchRefXmlFile() { return Text(Entry(kSectionApplication, kMatchRefXmlFile)); }
std::string MessageReferenceXmlFile() { return Text(Entry(kSectionApplication, kMessageReferenceXmlFile)); }
std::string MatchRuleFile() { return Text(Entry(kSectionApplication, kMatchRuleFile)); }
std::string PreProcessingDll() { return Text(Entry(kSectionApplication, kPreProcessingDll)); }
std::string CorvatineDll() { return Text(Entry(kSectionApplication, kCorvatineDll)); }
std::string SwiftFileExtension() { return Text(Entry(kSectionApplication, kSwiftFileExtension)); }
std::int32_t FormatDataBase() { return Number(Entry(kSectionApplication, kFormatDataBase)); }
std::int32_t MainWinPosLeft() { return Number(Entry(kSectionApplication, kMainWinPosLeft)); }
std::int32_t MainWinPosTop() { return Number(Entry(kSectionApplication, kMainWinPosTop)); }
std::int32_t MainWinPosRight() { return Number(Entry(kSectionApplication, kMainWinPosRight)); }
std::int32_t MainWinPosBottom() { return Number(Entry(kSectionApplication, kMainWinPosBottom)); }
std::string PathToHelpFiles() { return Text(Entry(kSectionApplication, kPathToHelpFiles)); }
std::string DatabaseFilterMessageType() {
  return Text(Entry(kSectionApplication, kDatabaseFilterMessageType));
}
std::string FilterInputName() { return Text(Entry(kSectionApplication, kFilterInputName)); }
std::int32_t DatabaseMessageView() { return Number(Entry(kSectionApplication, kDatabaseMessageView)); }
std::int32_t MessageRangeTo() { return Number(Entry(kSectionApplication, kMessageRangeTo)); }
std::string ConnectionString() { return Text(Entry(kSectionDatabase, kConnectionString)); }
// A string row read as text, with no conversion and an empty default.
std::string DatabaseTimeout() { return Text(Entry(kSectionDatabase, kDatabaseTimeout)); }
// On-unless-0, so a missing value reads as on; UserBulkInsertIsExactly1 further down reads the
// same key another way.
bool UserBulkInsert() { return IsOn(Entry(kSectionDatabase, kUserBulkInsert)); }
bool CheckConstraints() { return IsOn(Entry(kSectionDatabase, kCheckConstraints)); }
std::string ClientPathBulkFiles() { return Text(Entry(kSectionDatabase, kClientPathBulkFiles)); }
std::string ServerPathBulkFiles() { return Text(Entry(kSectionDatabase, kServerPathBulkFiles)); }
std::string HoldFilePath() { return Text(Entry(kSectionDatabase, kHoldFilePath)); }
std::int32_t TimeFrameForSelection() { return Number(Entry(kSectionDatabase, kTimeFrameForSelection)); }
bool StoreValueRows() { return IsOn(Entry(kSectionDatabase, kStoreValueRows)); }
// The default "0" with on-iff-1 makes this off when missing, while StoreValueRows above, with
// default "1" and on-unless-0, is on.
bool StoreMessageTree() { return IsOn(Entry(kSectionDatabase, kStoreMessageTree)); }
bool IgnoreOrderErrors() { return IsOn(Entry(kSectionParser, kIgnoreOrderErrors)); }
bool CheckEndOfLine() { return IsOn(Entry(kSectionParser, kCheckEndOfLine)); }
bool CopyToHoldFile() { return IsOn(Entry(kSectionParser, kCopyToHoldFile)); }
bool CheckForValidChars() { return IsOn(Entry(kSectionParser, kCheckForValidChars)); }
bool ReplaceActive() { return IsOn(Entry(kSectionParser, kReplaceActive)); }
std::string ReplaceThis() { return Text(Entry(kSectionParser, kReplaceThis)); }
std::string ReplaceBy() { return Text(Entry(kSectionParser, kReplaceBy)); }
bool ShowWarnings() { return IsOn(Entry(kSectionParser, kShowWarnings)); }
bool CheckLengthOfNumberFields() { return IsOn(Entry(kSectionParser, kCheckLengthOfNumberFields)); }
bool CheckCurrencyCodes() { return IsOn(Entry(kSectionParser, kCheckCurrencyCodes)); }
bool CheckDecimalPlaces() { return IsOn(Entry(kSectionParser, kCheckDecimalPlaces)); }
bool CheckBlockSyntax() { return IsOn(Entry(kSectionParser, kCheckBlockSyntax)); }
bool UseMaxLimit() { return IsOn(Entry(kSectionParser, kUseMaxLimit)); }
// The raw stored text; MaxMessageLimit below gives the number with its own default.
std::string MaxMessageLimitText() { return Text(Entry(kSectionParser, kMaxMessageLimit)); }
bool Corvatines() { return IsOn(Entry(kSectionParser, kCorvatines)); }
// 9800 when missing; ParseThreads below gives 0.
std::int32_t MaxMessageSize() { return Number(Entry(kSectionParser, kMaxMessageSize)); }
std::int32_t ParseThreads() { return Number(Entry(kSectionParser, kParseThreads)); }
bool RemoveMessageWrapper() { return IsOn(Entry(kSectionParser, kRemoveMessageWrapper)); }
bool UseLoadFilter() { return IsOn(Entry(kSectionParser, kUseLoadFilter)); }
std::string FilterMsgType() { return Text(Entry(kSectionParser, kFilterMsgType)); }
std::string StandardsRelease() { return Text(Entry(kSectionParser, kStandardsRelease)); }
// A string row read as a number, so stored text goes through the store's GetInt and a missing
// value gives 0.
std::int32_t ShowCompctMode() { return Number(Entry(kSectionGrid, kShowCompctMode)); }
std::string GridLevelText() { return Text(Entry(kSectionGrid, kGridLevel)); }
std::string AttributeSeparator() { return Text(Entry(kSectionGrid, kAttributeSeparator)); }
bool ShowBlock1() { return IsOn(Entry(kSectionGrid, kShowBlock1)); }
bool ShowBlock2() { return IsOn(Entry(kSectionGrid, kShowBlock2)); }
bool ShowBlock3() { return IsOn(Entry(kSectionGrid, kShowBlock3)); }
bool ShowBlock5() { return IsOn(Entry(kSectionGrid, kShowBlock5)); }
std::int32_t DateFormat() { return Number(Entry(kSectionGrid, kDateFormat)); }
std::int32_t DateSeparator() { return Number(Entry(kSectionGrid, kDateSeparator)); }
// 2 when missing; DateFormat and DateSeparator give 0.
std::int32_t ThousandSeparator() { return Number(Entry(kSectionGrid, kThousandSeparator)); }
// The signed number is cast, so the default 0xE0FFFF stays 14745599, while a stored -1 becomes
// 0xFFFFFFFF.
std::uint32_t TopBackground() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kTopBackground)));
}
std::uint32_t DetailBackground() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kDetailBackground)));
}
std::uint32_t AttributeText() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kAttributeText)));
}
std::uint32_t DescriptionText() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kDescriptionText)));
}
std::uint32_t AttributeBackground() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kAttributeBackground)));
}
std::uint32_t DetailSpecText() {
  return static_cast<std::uint32_t>(Number(Entry(kSectionGridColor, kDetailSpecText)));
}
std::string LoadDirectory() { return Text(Entry(kSectionPath, kLoadDirectory)); }
std::string XmlExportDirectory() { return Text(Entry(kSectionPath, kXmlExportDirectory)); }
// Off unless the stored text is exactly "1".
bool AutomaticXmlConvert() { return IsOn(Entry(kSectionXml, kAutomaticXmlConvert)); }
std::string XmlExportPath() { return Text(Entry(kSectionXml, kXmlExportPath)); }
std::string XmlFileExtension() { return Text(Entry(kSectionXml, kXmlFileExtension)); }

// Keeps only 0, 1 or 2: a stored 2 stays 2, while 3 or -1 gives 0.
std::int32_t DatabaseFilterType() {
  const std::int32_t v = Number(Entry(kSectionApplication, kDatabaseFilterType));
  return v >= 0 && v <= 2 ? v : 0;
}

// Bypasses the table and uses the store's own on-iff-1 reading of the key that UserBulkInsert
// reads as on-unless-0.
bool UserBulkInsertIsExactly1() {
  return SettingsStore::Instance().IsOnIff1(kSectionDatabase, kUserBulkInsert);
}

// Also bypasses the table: 99999 when missing, whereas Number on this row, whose default text is
// empty, would give 0.
std::int32_t MaxMessageLimit() {
  return SettingsStore::Instance().GetInt(kSectionParser, kMaxMessageLimit, 99999);
}

// Reads the same row as GridLevelText, but through Number, so a missing value gives 0 rather than
// "".
std::int32_t GridLevel() { return Number(Entry(kSectionGrid, kGridLevel)); }

}  // namespace settings
