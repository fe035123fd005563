// The rows of the Database View's two lists and of the Select Import dialog:
// column titles, widths and cell texts of a stored import or a stored message
// as the lists show them, and the fixed background of their rows.
//
// Column 0 of every list is the row number (from 1) of the page's list, or the
// "Select" check box of the dialog; the other columns come from the stored
// row. Texts are Latin-1 as stored; cutting never splits more than bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SwiftImport;
class SwiftParsedMessage;

namespace dbviewrows {

// Colours in the settings' RGB encoding: red in bits 0-7, green 8-15, blue 16-23.
inline constexpr std::uint32_t kRowBackground = 0xE0FFFF;  // red 255, green 255, blue 224

inline constexpr int kImportColumnCount = 8;
inline constexpr int kMessageColumnCount = 9;
// The text block column shows this many characters, then "...".
inline constexpr std::size_t kTextBlockCut = 150;

// "", "Imp.Id", "File name", "Time stamp", "User", "Status", "Message Count",
// "Reject Count"; "" out of range.
std::string ImportColumnTitle(int column);
int ImportColumnWidth(int column);
// Columns 1 to 7 of an import row; "" for column 0 and out of range.
std::string ImportCellText(const SwiftImport& import, int column);

// "", "Msg.Id", "Type", "Status", "Import Time", "Sender", "Receiver",
// "Size", "Text Block"; "" out of range.
std::string MessageColumnTitle(int column);
int MessageColumnWidth(int column);
// Columns 1 to 8 of a message row; "" for column 0 and out of range.
std::string MessageCellText(const SwiftParsedMessage& message, int column);

// 12 characters of the basic header from position 6.
std::string SenderOf(std::string_view basicHeader);
// 12 characters of the application header from position 7 when its
// character at position 3 is 'I', otherwise from position 17.
std::string ReceiverOf(std::string_view applicationHeader);
// The text block, or the error text of a rejected message, on one line, cut.
std::string TextBlockCell(const SwiftParsedMessage& message);

// The background of a list cell: the fixed light yellow in every column but 0.
std::optional<std::uint32_t> CellBackground(int column);

}  // namespace dbviewrows
