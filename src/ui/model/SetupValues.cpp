/*
 * Moves the setup dialog's values between the settings store and a SetupValues record. Read fills
 * each field from its key with the defaults and bounds the dialog expects. Check tests the three
 * numeric texts in order and names the page of the first failure. Write stores every field in its
 * key's own type and also updates the display formats and the live application colours. The colour
 * helpers address six slots by index in kColourKeys order, and the password helpers keep the
 * password apart from the masked connection text.
 */
#include "ui/model/SetupValues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/AppColors.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "rules/DisplayFormats.h"
#include "sql/ConnectionString.h"

namespace setup {
namespace {

using namespace settings;

// The stored text ("" when missing; an integer gives its decimal text).
std::string Stored(const char* section, const char* key) {
  return SettingsStore::Instance().GetString(section, key);
}
// A missing key counts as on here, since only the exact text "0" turns it off; OnIff1 needs the
// exact text "1", so for it a missing key is off.
bool OnUnless0(const char* section, const char* key) { return Stored(section, key) != "0"; }
bool OnIff1(const char* section, const char* key) { return Stored(section, key) == "1"; }
int NumberOf(const std::string& text, int missing) {
  // Only an empty text gives the default; other text goes through strtol, so "abc" gives 0 and
  // "12x" gives 12.
  return text.empty() ? missing : static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Writes in the key's own type (an integer key takes the text's number).
void Put(const char* section, const char* key, const std::string& text) {
  SettingsStore& store = SettingsStore::Instance();
  const KeyInfo* info = FindKey(section, key);
  // A key that FindKey does not know, or that is not an integer key, is written as text.
  if (info != nullptr && info->type == Type::kInt) {
    store.SetInt(section, key, static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
  } else {
    store.SetString(section, key, text);
  }
}
void PutFlag(const char* section, const char* key, bool on) { Put(section, key, on ? "1" : "0"); }
void PutNumber(const char* section, const char* key, long number) { Put(section, key, std::to_string(number)); }

// A whole number within [low, high] (blanks around allowed).
std::optional<long> WholeNumber(const std::string& text, long low, long high) {
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  const std::string trimmed = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  // More than nine characters are refused, which keeps every accepted value within a 32-bit long;
  // " 42 " gives 42, while "+", "4 2" or "1e3" give nothing.
  if (trimmed.empty() || trimmed.size() > 9) return std::nullopt;
  std::size_t at = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
  if (at == trimmed.size()) return std::nullopt;
  for (std::size_t i = at; i < trimmed.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(trimmed[i]))) return std::nullopt;
  }
  const long value = std::strtol(trimmed.c_str(), nullptr, 10);
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string RangeText(const char* field, long low, long high) {
  // RangeText("Max Messages", 0, 100000) gives: Please enter an integer between 0 and 100000 for
  // "Max Messages".
  return std::string("Please enter an integer between ") + std::to_string(low) + " and " + std::to_string(high) +
         " for \"" + field + "\".";
}

struct ColourKey {
  const char* key;
  const char* button;
};
// The order here is the colour index used by ColourSlot, DefaultColours, ApplicationColours and
// the colours array; each key is the one written under kSectionGridColor for that index.
constexpr ColourKey kColourKeys[] = {
    {kTopBackground, "(1)  Background Top Level"},     {kDetailBackground, "(2)  Background Detail"},
    {kAttributeText, "(3)  Text Attribute"},           {kDescriptionText, "(4)  Text Detail Description"},
    {kAttributeBackground, "(5)  Background Attribute"}, {kDetailSpecText, "(6)  Text Attribute Specification"},
};

std::uint32_t* ColourSlot(AppColors& colours, int index) {
  std::uint32_t* slots[] = {&colours.topBackground,   &colours.detailBackground,    &colours.attributeText,
                            &colours.descriptionText, &colours.attributeBackground, &colours.detailSpecText};
  // Indices outside 0 to 5 give nullptr, which SetApplicationColour ignores.
  return index >= 0 && index < 6 ? slots[index] : nullptr;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace

SetupValues Read() {
  SetupValues v;
  v.checkForValidChars = OnIff1(kSectionParser, kCheckForValidChars);
  v.checkEndOfLine = OnIff1(kSectionParser, kCheckEndOfLine);
  v.ignoreOrderErrors = OnIff1(kSectionParser, kIgnoreOrderErrors);
  v.showWarnings = OnUnless0(kSectionParser, kShowWarnings);
  v.checkLengthOfNumberFields = OnIff1(kSectionParser, kCheckLengthOfNumberFields);
  v.checkCurrencyCodes = OnIff1(kSectionParser, kCheckCurrencyCodes);
  v.checkDecimalPlaces = OnIff1(kSectionParser, kCheckDecimalPlaces);
  v.checkBlockSyntax = OnIff1(kSectionParser, kCheckBlockSyntax);
  v.compactMode = NumberOf(Stored(kSectionGrid, kShowCompctMode), 0);
  if (v.compactMode < 0 || v.compactMode > 2) v.compactMode = 0;
  v.attributeSeparator = AttributeSeparator();
  v.showBlock1 = OnUnless0(kSectionGrid, kShowBlock1);
  v.showBlock2 = OnUnless0(kSectionGrid, kShowBlock2);
  v.showBlock3 = OnUnless0(kSectionGrid, kShowBlock3);
  v.showBlock5 = OnUnless0(kSectionGrid, kShowBlock5);
  const std::string level = Stored(kSectionGrid, kGridLevel);
  // The stored level is one-based and the field zero-based: stored 2 gives 1, a missing key, 0 or
  // text gives -1, and anything above 4 falls back to -1.
  v.gridLevel = level.empty() ? -1 : NumberOf(level, 0) - 1;
  if (v.gridLevel < -1 || v.gridLevel > 3) v.gridLevel = -1;
  // Date format reads as 1 only for a stored 1 and as 0 otherwise; separators outside their ranges
  // read as 0.
  v.dateFormat = DateFormat() == 1 ? 1 : 0;
  v.dateSeparator = DateSeparator() >= 0 && DateSeparator() <= 2 ? DateSeparator() : 0;
  v.thousandSeparator = ThousandSeparator() >= 0 && ThousandSeparator() <= 4 ? ThousandSeparator() : 0;
  v.removeMessageWrapper = OnUnless0(kSectionParser, kRemoveMessageWrapper);
  v.release = StandardsRelease();
  v.replaceActive = OnIff1(kSectionParser, kReplaceActive);
  v.replaceThis = ReplaceThis();
  v.replaceBy = ReplaceBy();
  v.swiftFileExtension = SwiftFileExtension();
  v.useLoadFilter = OnIff1(kSectionParser, kUseLoadFilter);
  v.filterMsgType = FilterMsgType();
  v.useMaxLimit = OnIff1(kSectionParser, kUseMaxLimit);
  v.maxMessages = MaxMessageLimitText();
  if (v.maxMessages.empty()) v.maxMessages = "100000";

  v.logFile = LogFile();
  v.pathToRuleFiles = PathToRuleFiles();
  v.extraFormatFile = ExtraFormatFile();
  v.extraFieldFile = ExtraFieldFile();
  v.matchRefXmlFile = MatchRefXmlFile();
  v.messageReferenceXmlFile = MessageReferenceXmlFile();

  v.colours = ApplicationColours();

  v.connectionString = TrimRight(ConnectionString());
  v.userBulkInsert = OnUnless0(kSectionDatabase, kUserBulkInsert);
  v.checkConstraints = OnUnless0(kSectionDatabase, kCheckConstraints);
  v.clientPathBulkFiles = ClientPathBulkFiles();
  v.serverPathBulkFiles = ServerPathBulkFiles();
  v.copyToHoldFile = OnUnless0(kSectionParser, kCopyToHoldFile);
  v.holdFilePath = HoldFilePath();
  const std::string frame = Stored(kSectionDatabase, kTimeFrameForSelection);
  // A missing time frame shows as 7; a stored value is shown without a range check, which Check
  // does later.
  v.timeFrame = std::to_string(NumberOf(frame, 7));
  const int timeout = NumberOf(Stored(kSectionDatabase, kDatabaseTimeout), 0);
  // Timeouts below 60, including a missing key read as 0, are shown as 60.
  v.databaseTimeout = std::to_string(timeout < 60 ? 60 : timeout);

  v.automaticXmlConvert = OnIff1(kSectionXml, kAutomaticXmlConvert);
  v.xmlExportPath = XmlExportPath();
  v.xmlFileExtension = XmlFileExtension();
  if (v.xmlFileExtension.empty()) v.xmlFileExtension = "xml";
  return v;
}

std::optional<CheckFailure> Check(const SetupValues& v) {
  // Only the first failing field is reported, in this order, together with the page that holds it.
  if (!WholeNumber(v.maxMessages, 0, 100000))
    return CheckFailure{SetupPage::kApplication, RangeText("Max Messages", 0, 100000)};
  if (!WholeNumber(v.databaseTimeout, 60, 36000))
    return CheckFailure{SetupPage::kDatabase, RangeText("Database Timeout (sec)", 60, 36000)};
  if (!WholeNumber(v.timeFrame, 1, 99))
    return CheckFailure{SetupPage::kDatabase, RangeText("Shown period in Import  and Message Selection", 1, 99)};
  return std::nullopt;
}

void Write(const SetupValues& v) {
  // "Application Setup"
  PutFlag(kSectionParser, kCheckForValidChars, v.checkForValidChars);
  PutFlag(kSectionParser, kCheckEndOfLine, v.checkEndOfLine);
  PutFlag(kSectionParser, kIgnoreOrderErrors, v.ignoreOrderErrors);
  PutFlag(kSectionParser, kShowWarnings, v.showWarnings);
  PutFlag(kSectionParser, kCheckLengthOfNumberFields, v.checkLengthOfNumberFields);
  PutFlag(kSectionParser, kCheckCurrencyCodes, v.checkCurrencyCodes);
  PutFlag(kSectionParser, kCheckDecimalPlaces, v.checkDecimalPlaces);
  PutFlag(kSectionParser, kCheckBlockSyntax, v.checkBlockSyntax);
  PutFlag(kSectionGrid, kShowBlock1, v.showBlock1);
  PutFlag(kSectionGrid, kShowBlock2, v.showBlock2);
  PutFlag(kSectionGrid, kShowBlock3, v.showBlock3);
  PutFlag(kSectionGrid, kShowBlock5, v.showBlock5);
  PutFlag(kSectionParser, kRemoveMessageWrapper, v.removeMessageWrapper);
  PutFlag(kSectionParser, kReplaceActive, v.replaceActive);
  PutFlag(kSectionParser, kUseLoadFilter, v.useLoadFilter);
  Put(kSectionGrid, kAttributeSeparator, v.attributeSeparator);
  Put(kSectionParser, kReplaceThis, v.replaceThis);
  Put(kSectionParser, kReplaceBy, v.replaceBy);
  Put(kSectionApplication, kSwiftFileExtension, v.swiftFileExtension);
  Put(kSectionParser, kFilterMsgType, v.filterMsgType);
  PutNumber(kSectionGrid, kShowCompctMode, v.compactMode);
  // No level chosen (none stored) keeps it missing rather than storing 0.
  if (v.gridLevel >= 0) PutNumber(kSectionGrid, kGridLevel, v.gridLevel + 1);
  PutNumber(kSectionGrid, kDateFormat, v.dateFormat);
  PutNumber(kSectionGrid, kDateSeparator, v.dateSeparator);
  PutNumber(kSectionGrid, kThousandSeparator, v.thousandSeparator);
  // The live display formats are rebuilt from the same three values just stored.
  SetDisplayFormats(DisplayFormatsFromSettings(v.dateFormat, v.dateSeparator, v.thousandSeparator));
  // A release none of the radio buttons stands for stays as stored.
  for (std::string_view release : kReleases) {
    if (v.release == release) Put(kSectionParser, kStandardsRelease, v.release);
  }
  PutFlag(kSectionParser, kUseMaxLimit, v.useMaxLimit);
  // An invalid text is never written as it stands: the limit falls back to 100000, as the timeout
  // below falls back to 60 and the time frame to 7.
  PutNumber(kSectionParser, kMaxMessageLimit, WholeNumber(v.maxMessages, 0, 100000).value_or(100000));

  // "File Paths"
  Put(kSectionApplication, kLogFile, v.logFile);
  Put(kSectionApplication, kPathToRuleFiles, v.pathToRuleFiles);
  Put(kSectionApplication, kExtraFormatFile, v.extraFormatFile);
  Put(kSectionApplication, kExtraFieldFile, v.extraFieldFile);
  Put(kSectionApplication, kMatchRefXmlFile, v.matchRefXmlFile);
  Put(kSectionApplication, kMessageReferenceXmlFile, v.messageReferenceXmlFile);

  // Colours
  for (int i = 0; i < 6; ++i) {
    // Each colour is both stored and set in the live colours, so it applies without the settings
    // being read again.
    PutNumber(kSectionGridColor, kColourKeys[i].key, static_cast<long>(v.colours[static_cast<std::size_t>(i)]));
    SetApplicationColour(i, v.colours[static_cast<std::size_t>(i)]);
  }

  // "Database Setup"
  PutFlag(kSectionDatabase, kUserBulkInsert, v.userBulkInsert);
  PutFlag(kSectionDatabase, kCheckConstraints, v.checkConstraints);
  PutFlag(kSectionParser, kCopyToHoldFile, v.copyToHoldFile);
  Put(kSectionDatabase, kClientPathBulkFiles, v.clientPathBulkFiles);
  Put(kSectionDatabase, kServerPathBulkFiles, v.serverPathBulkFiles);
  Put(kSectionDatabase, kConnectionString, TrimRight(v.connectionString));
  Put(kSectionDatabase, kHoldFilePath, v.holdFilePath);
  PutNumber(kSectionDatabase, kDatabaseTimeout, WholeNumber(v.databaseTimeout, 60, 36000).value_or(60));
  PutNumber(kSectionDatabase, kTimeFrameForSelection, WholeNumber(v.timeFrame, 1, 99).value_or(7));

  // "XML Setup"
  PutFlag(kSectionXml, kAutomaticXmlConvert, v.automaticXmlConvert);
  Put(kSectionXml, kXmlExportPath, v.xmlExportPath);
  Put(kSectionXml, kXmlFileExtension, v.xmlFileExtension);
}

std::string ColourButtonText(int index) { return index >= 0 && index < 6 ? kColourKeys[index].button : ""; }

std::string ColourText(std::uint32_t rgb) {
  char text[48];
  // Red sits in the lowest byte: 0x00FF8040 shows as R=64, G=128, B=255.
  std::snprintf(text, sizeof text, "R=%u, G=%u, B=%u", rgb & 0xFFu, (rgb >> 8) & 0xFFu, (rgb >> 16) & 0xFFu);
  return text;
}

std::array<std::uint32_t, 6> DefaultColours() {
  // Defaults are those of a default-constructed AppColors, listed in kColourKeys order.
  const AppColors defaults;
  return {defaults.topBackground,   defaults.detailBackground,    defaults.attributeText,
          defaults.descriptionText, defaults.attributeBackground, defaults.detailSpecText};
}

std::array<std::uint32_t, 6> ApplicationColours() {
  const AppColors& c = GetAppColors();
  return {c.topBackground, c.detailBackground, c.attributeText, c.descriptionText, c.attributeBackground, c.detailSpecText};
}

void SetApplicationColour(int index, std::uint32_t rgb) {
  if (std::uint32_t* slot = ColourSlot(MutableAppColors(), index)) *slot = rgb;
}

void ResetColours() {
  const std::array<std::uint32_t, 6> defaults = DefaultColours();
  // Each default goes to the live colours and to the store, as Write does for chosen colours.
  for (int i = 0; i < 6; ++i) {
    SetApplicationColour(i, defaults[static_cast<std::size_t>(i)]);
    PutNumber(kSectionGridColor, kColourKeys[i].key, static_cast<long>(defaults[static_cast<std::size_t>(i)]));
  }
}

std::string ShownConnection(const std::string& connectionString) { return sql::MaskSecrets(connectionString); }

std::string PasswordOf(const std::string& connectionString) {
  try {
    // Either "Password" or "PWD" is looked up among the parsed pairs.
    return sql::FindValue(sql::ParseConnectionString(connectionString), {"Password", "PWD"});
  } catch (...) {
    return std::string();  // a string the parser refuses has no password to keep apart
  }
}

std::string JoinPassword(const std::string& shown, const std::string& password) {
  // Masking the shown text marks where the password values stand: each
  // "***" that masking leaves in place is a password value.
  std::string out;
  // With shown "Server=x;PWD=***" and password "p", the result is "Server=x;PWD=p".
  std::size_t i = 0;
  while (i < shown.size()) {
    const std::size_t at = shown.find("***", i);
    if (at == std::string::npos) break;
    // Only a value right after Password= or PWD= (blanks allowed).
    std::size_t k = at;
    // Walks back over blanks, quotes and an opening brace that may stand between the equals sign
    // and the masked value.
    while (k > 0 && (shown[k - 1] == ' ' || shown[k - 1] == '\t' || shown[k - 1] == '"' || shown[k - 1] == '\'' ||
                     shown[k - 1] == '{')) {
      --k;
    }
    bool isPassword = false;
    // The key must end in "password" or "pwd", compared in lower case, so "PWD = '***'" counts
    // while "User=***" keeps its asterisks; a longer key ending in either word also counts.
    if (k > 0 && shown[k - 1] == '=') {
      std::size_t e = k - 1;
      while (e > 0 && (shown[e - 1] == ' ' || shown[e - 1] == '\t')) --e;
      auto endsWith = [&](const char* key) {
        const std::size_t n = std::char_traits<char>::length(key);
        if (e < n) return false;
        for (std::size_t j = 0; j < n; ++j) {
          if (std::tolower(static_cast<unsigned char>(shown[e - n + j])) != key[j]) return false;
        }
        return true;
      };
      isPassword = endsWith("password") || endsWith("pwd");
    }
    // The text up to the match is copied, then either the password or the untouched "***", and the
    // search goes on after the three asterisks.
    out.append(shown, i, at - i);
    out += isPassword ? password : std::string("***");
    i = at + 3;
  }
  // The rest after the last "***" is copied unchanged, so a text without any comes back as it was.
  out.append(shown, i, std::string::npos);
  return out;
}

}  // namespace setup
