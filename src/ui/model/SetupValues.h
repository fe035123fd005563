// The Application Setup dialog as values: every control's content read from
// the settings with the dialog's own readings, the range checks of OK, and
// the writing of OK (the settings, then the application's display formats,
// colours and release). Also the colour page's texts and defaults, and the
// connection string as the dialog shows it: its password apart, masked.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace setuptext {
inline constexpr std::string_view kCaption = "Application Setup";
inline constexpr std::string_view kPages[] = {"Application Setup", "File Paths", "Colors within Swift View Tab",
                                              "Database Setup", "XML Setup"};
inline constexpr std::string_view kTestSucceeded = "Successful connection test.";
inline constexpr std::string_view kTestDatabaseError = "Connection Test faild.\n";
inline constexpr std::string_view kTestProgramError = "Connection test faild.\n";
inline constexpr std::string_view kTestUnknownError = "Connection test faild.\nUnknown error.";
inline constexpr std::string_view kBrowseTitle = "Select XML export directory.";
}  // namespace setuptext

enum class SetupPage { kApplication = 0, kFilePaths = 1, kColours = 2, kDatabase = 3, kXml = 4 };

struct SetupValues {
  // "Application Setup"
  bool checkForValidChars = false;
  bool checkEndOfLine = false;
  bool ignoreOrderErrors = false;
  bool showWarnings = true;
  bool checkLengthOfNumberFields = false;
  bool checkCurrencyCodes = false;
  bool checkDecimalPlaces = false;
  bool checkBlockSyntax = false;
  int compactMode = 0;  // 0 compact, 1 standard, 2 extended
  std::string attributeSeparator;
  bool showBlock1 = true;
  bool showBlock2 = true;
  bool showBlock3 = true;
  bool showBlock5 = true;
  int gridLevel = -1;  // chosen entry 0..3 (level 1..4); -1 none
  int dateFormat = 0;
  int dateSeparator = 0;
  int thousandSeparator = 0;
  bool removeMessageWrapper = true;
  std::string release;  // "SR19", "SR20", "SR21"; anything else: no radio chosen
  bool replaceActive = false;
  std::string replaceThis;
  std::string replaceBy;
  std::string swiftFileExtension;
  bool useLoadFilter = false;
  std::string filterMsgType;
  bool useMaxLimit = false;
  std::string maxMessages;  // as typed
  // "File Paths"
  std::string logFile;
  std::string pathToRuleFiles;
  std::string extraFormatFile;
  std::string extraFieldFile;
  std::string matchRefXmlFile;
  std::string messageReferenceXmlFile;
  // "Colors within Swift View Tab", in the order of the buttons (1) to (6)
  std::array<std::uint32_t, 6> colours{};
  // "Database Setup"
  std::string connectionString;  // in clear; the dialog shows ShownConnection
  bool userBulkInsert = true;
  bool checkConstraints = true;
  std::string clientPathBulkFiles;
  std::string serverPathBulkFiles;
  bool copyToHoldFile = true;
  std::string holdFilePath;
  std::string timeFrame;        // days, as typed
  std::string databaseTimeout;  // seconds, as typed
  // "XML Setup"
  bool automaticXmlConvert = false;
  std::string xmlExportPath;
  std::string xmlFileExtension;
};

namespace setup {

inline constexpr std::string_view kReleases[] = {"SR19", "SR20", "SR21"};

// The settings as the pages show them.
SetupValues Read();

struct CheckFailure {
  SetupPage page;
  std::string text;  // the range message
};
// The checks of OK: "Max Messages" 0..100000, "Database Timeout (sec)"
// 60..36000, the shown period 1..99 days, each a whole number.
std::optional<CheckFailure> Check(const SetupValues& values);

// OK: every page's settings, then the application's date pattern,
// separators, colours and release. Call after Check.
void Write(const SetupValues& values);

// "(1)  Background Top Level" ... "(6)  Text Attribute Specification".
std::string ColourButtonText(int index);
// "R=%u, G=%u, B=%u".
std::string ColourText(std::uint32_t rgb);
// The six defaults, in button order.
std::array<std::uint32_t, 6> DefaultColours();
// The application's colours now, in button order.
std::array<std::uint32_t, 6> ApplicationColours();
// A colour chosen: the application uses it at once (the setting waits for OK).
void SetApplicationColour(int index, std::uint32_t rgb);
// "Reset to Default": the application's colours and the settings at once.
void ResetColours();

// The connection string with every password value shown as "***", and the
// password apart ("" when the string has none).
std::string ShownConnection(const std::string& connectionString);
std::string PasswordOf(const std::string& connectionString);
// The edited text with every "***" password value replaced by the password.
std::string JoinPassword(const std::string& shown, const std::string& password);

}  // namespace setup
