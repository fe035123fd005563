// FileViewModel: the File View page as a view model: the message text of one
// loaded import, the error notes written into it, the character formats the
// text control draws over it, and the page's operations Show text, Mark
// errors, Show a message or an error, and the "Find" dialog's Find Next and
// Mark All. No window: the widget shows Text(), applies Formats() over the
// default format (black, not bold, not underlined), puts the insertion point
// at Selection() and scrolls TopLine() to the top.
//
// The text is held as the text control holds it: one "\n" per line end (the
// block texts' and notes' "\r\n", and a lone "\r", each become one "\n"), so
// that offsets here are the control's positions when every byte is one
// character (Latin-1). Lines are counted from 0 unless a name says otherwise.
//
// Imports are not kept: every operation that needs the messages is given the
// import, which must be the one whose text is shown (ShowImportText).
// Failures: a message whose first line or offending text cannot be found in
// the text is not marked (nor shown); nothing throws. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SwiftImport;
class SwiftParsedMessage;

namespace fileviewtext {
inline constexpr std::string_view kCheckerCaption = "Swift Syntax Checker";
inline constexpr std::string_view kTooManyErrors =
    "Found %d errors.\nOnly the errors from the first 10 messages will be shown within the File View.";
inline constexpr std::string_view kNotePrefix = ">> ";
inline constexpr std::string_view kNoteHandbook = "\r\n>> Please consult the SWIFT User Handbook.\r\n";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kTextNotFound = "Text not found.";
inline constexpr std::string_view kLineStatus = "Line %d";
}  // namespace fileviewtext

// Colours in the settings' RGB encoding: red in bits 0-7, green 8-15, blue 16-23.
namespace fileviewcolour {
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kRed = 0x0000FF;
inline constexpr std::uint32_t kBlue = 0xFF0000;
inline constexpr std::uint32_t kGrey = 0x787878;  // red, green and blue 120
}  // namespace fileviewcolour

// A run of characters drawn apart from the default; only the attributes set
// are changed, the others keep what runs before it in the list gave them.
struct FileViewFormat {
  std::size_t start = 0;
  std::size_t length = 0;
  std::optional<std::uint32_t> colour;
  std::optional<bool> underline;
  std::optional<bool> bold;
  std::optional<bool> strikeOut;
};

class FileViewModel {
 public:
  // Only this many erroneous messages get their notes.
  static constexpr int kMarkedMessages = 10;
  // The error (or found message) stands this many lines below the top.
  static constexpr int kLinesAboveError = 6;
  // Lines longer than this are matched on their first characters only.
  static constexpr std::size_t kLineReadLimit = 20000;

  // DlgFileViewPage::ShowImportText: the five raw block texts of every shown
  // message, in order, with nothing between them; with rejectedOnly only the
  // messages whose load error code is not 0. Drops every format, puts the
  // insertion point and the top line at the start.
  void ShowImportText(const SwiftImport& import, bool rejectedOnly);
  // A text as it is (a stored message file, one stored message's blocks),
  // with the same reset as ShowImportText.
  void ShowText(std::string_view raw);
  void Clear();

  // DlgFileViewPage::MarkErrors; showWarnings is the ShowWarnings switch
  // (the first form reads it from the settings store). More than ten counted
  // messages give the "Found %d errors." warning. Returns how many messages
  // got a note.
  int MarkErrors(const SwiftImport& import);
  int MarkErrors(const SwiftImport& import, bool showWarnings);

  // DlgFileViewPage::FindMessageLine: the line of the n-th (from 1) line that
  // holds a basic header followed by the start of an application header;
  // -1 when there are fewer.
  int FindMessageLine(int n) const;

  // "Show Original Message...": the insertion point at the message's basic
  // header, scrolled to the top. "Show Error/Warning...": the insertion point
  // at the start of its error line, or at its offending text found from
  // there, six lines below the top. False when the message is not in the text.
  bool ShowOriginalMessage(const SwiftImport& import, const SwiftParsedMessage& message);
  bool ShowError(const SwiftImport& import, const SwiftParsedMessage& message);

  // "Find" dialog. Both remember the text and first remove every highlight
  // and colour (underlines stay). Find Next searches case-sensitively from
  // the end of the selection (from the start when nothing is selected), then
  // once more from the start; the match becomes the selection and the top
  // line, drawn bold and blue. Nothing found: "Text not found." as a warning
  // and false. Mark All highlights every match and returns their number.
  bool FindNext(const std::string& what);
  int MarkAll(const std::string& what);
  const std::string& LastSearch() const { return lastSearch_; }

  // The control's selection, given back before a search ([start, end)).
  void SetSelection(std::size_t start, std::size_t end);
  std::size_t SelectionStart() const { return selectionStart_; }
  std::size_t SelectionEnd() const { return selectionEnd_; }

  const std::string& Text() const { return text_; }
  const std::vector<FileViewFormat>& Formats() const { return formats_; }
  int TopLine() const { return topLine_; }
  bool RejectedOnly() const { return rejectedOnly_; }

  // Offset of the start of a line (the text's end past the last line).
  std::size_t LineStart(int line) const;
  // Line of an offset.
  int LineOf(std::size_t position) const;
  // "Line %d" for a line counted from 0 (shown counted from 1).
  static std::string LineStatusText(int line);
  // "\r\n" and a lone "\r" become "\n", as the text control keeps them.
  static std::string ControlText(std::string_view text);

 private:
  // The messages the text shows, in order.
  std::vector<const SwiftParsedMessage*> ShownMessages(const SwiftImport& import) const;
  // Position (from 1) of the message among the shown ones; 0 when it is not
  // among them.
  int ShownPosition(const SwiftImport& import, const SwiftParsedMessage& message) const;
  bool MarkMessage(const SwiftParsedMessage& message, int position);
  // First line of the message's error line (its first line for error lines below 1).
  static int ErrorLineOf(const SwiftParsedMessage& message, int firstLine);
  // Inserts text, moving or widening the formats behind the point.
  void Insert(std::size_t position, const std::string& text);
  void RemoveHighlight();

  std::string text_;
  std::vector<FileViewFormat> formats_;
  std::string lastSearch_;
  std::size_t selectionStart_ = 0;
  std::size_t selectionEnd_ = 0;
  int topLine_ = 0;
  bool rejectedOnly_ = false;
};
