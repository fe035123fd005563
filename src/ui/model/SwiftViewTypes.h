// Shared vocabulary of the Swift View model: display modes, the row record,
// the row limits of the grid, cell styles and the fixed texts of the page.
//
// A row is a few indices into the parsed import it shows (no texts, no
// pointers); cell texts and colours are made on demand from it and its
// message. The indices are only meaningful for the import the rows were built
// from, which must stay unchanged while they are in use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class SwiftViewMode : int { kCompact = 0, kStandard = 1, kExtended = 2 };

// ShowCompctMode 1 and 2 select their mode; every other value (missing reads
// as 0) is compact.
inline SwiftViewMode SwiftViewModeFromSetting(int value) {
  if (value == 1) return SwiftViewMode::kStandard;
  if (value == 2) return SwiftViewMode::kExtended;
  return SwiftViewMode::kCompact;
}

// The level array has room for 1,000,000 data rows; a fill that has counted
// more than 998,999 rows after a top-level item (or after a message) stops
// with "Gird capacity exhausted." and leaves the grid empty. Rows are never
// built past the capacity, even in the middle of one item.
inline constexpr std::size_t kGridRowCapacity = 1000000;
inline constexpr std::size_t kGridRowCheckLimit = 998999;

struct SwiftViewRowLimits {
  std::size_t capacity = kGridRowCapacity;
  std::size_t checkLimit = kGridRowCheckLimit;
};

enum class SwiftViewRowKind : std::uint8_t {
  kMessage,
  kHeaderBlock,  // standard/extended: "Basic Header" ...; compact: the block text row
  kHeaderValue,  // standard/extended only
  kSequence,
  kField,
  kLine,       // a line of a field with more than one line
  kAttribute,  // standard/extended only
};

// Header blocks in row order.
enum SwiftViewBlock : std::uint8_t { kBasicHeaderBlock = 0, kApplicationHeaderBlock, kUserHeaderBlock, kTrailerBlock };
inline constexpr int kSwiftViewBlockCount = 4;

// 20 bytes: a million rows may be held.
struct SwiftViewRow {
  // kSequence: the sequence's item index in its message; kField, kLine,
  // kAttribute: the field's.
  std::uint32_t item = 0;
  std::uint32_t message = 0;  // index of the row's message among the shown ones
  std::uint32_t line = 0;     // kLine, kAttribute: line index within the field
  std::uint32_t index = 0;    // kAttribute: attribute index; kHeaderValue: value index
  SwiftViewRowKind kind = SwiftViewRowKind::kMessage;
  std::uint8_t block = 0;  // kHeaderBlock, kHeaderValue: SwiftViewBlock
};
static_assert(sizeof(SwiftViewRow) <= 20, "grid rows must stay small");

// Colours in the settings' RGB encoding: red in bits 0-7, green 8-15, blue
// 16-23.
namespace swiftcolour {
inline constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | (green << 8) | (blue << 16);
}
// The fixed column and the header row keep the platform's colours.
inline constexpr std::uint32_t kPlatform = 0xFFFFFFFFu;
inline constexpr std::uint32_t kDefaultText = Rgb(0, 0, 0);
inline constexpr std::uint32_t kGrey = Rgb(160, 160, 160);
inline constexpr std::uint32_t kRejected = Rgb(255, 100, 100);
inline constexpr std::uint32_t kWarned = Rgb(100, 255, 100);
inline constexpr std::uint32_t kFound = Rgb(255, 255, 0);
}  // namespace swiftcolour

struct SwiftViewCellStyle {
  std::uint32_t background = swiftcolour::kPlatform;
  std::uint32_t foreground = swiftcolour::kPlatform;
  bool underline = false;
};

// Texts of the page that the window shows.
namespace swiftviewtext {
inline constexpr std::string_view kCaption = "Swift View";
inline constexpr std::string_view kTooManyRowsText = "Gird capacity exhausted.";
inline constexpr std::string_view kTooManyRowsCaption = "Too many data rows.";
inline constexpr std::string_view kErrorTipTitle = "Error description";
inline constexpr std::string_view kCodeWordTipTitle = "Code word '%s'";
inline constexpr std::string_view kQualifierTipTitle = "Qualifier '%s'";
inline constexpr std::string_view kPrintTitle = "Quorvale";
inline constexpr std::string_view kPrintSubtitle = "Loaded Messages";
inline constexpr std::string_view kPrintFooter = "Page %d of %d";
inline constexpr std::string_view kPrintTimeFormat = "%d.%m.%Y %H:%M:%S";
inline constexpr std::string_view kExportDialogFilter = "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||";
inline constexpr std::string_view kFilterDialogTitle = "Message Filter";
inline constexpr std::string_view kFindDialogTitle = "Find Value";
inline constexpr std::string_view kFindNotFoundText = "Value not found.";
inline constexpr std::string_view kFindNotFoundCaption = "Quorvale Find Result";
inline constexpr std::string_view kAnyType = "Any";
// The context menu, in order.
inline constexpr std::string_view kContextMenu[] = {
    "Show Level 1",          "Show Level 2",        "Show Level 3",        "Show all Details",
    "Find...",               "Message Filter...",   "Reload File",         "Show Error/Warning...",
    "Show Original Message...", "Show Message Format...", "Copy Cell Value", "Print Grid",
    "Export Data",           "Toggle View Mode",    "Close Menue"};
}  // namespace swiftviewtext
