#include "ui/model/DatabaseViewRows.h"

#include <algorithm>

#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "rules/GeneralTools.h"

namespace dbviewrows {
namespace {

constexpr const char* kImportTitles[kImportColumnCount] = {"",     "Imp.Id", "File name",     "Time stamp",
                                                           "User", "Status", "Message Count", "Reject Count"};
constexpr int kImportWidths[kImportColumnCount] = {40, 150, 350, 130, 90, 90, 90, 90};
constexpr const char* kMessageTitles[kMessageColumnCount] = {"",       "Msg.Id",   "Type", "Status",    "Import Time",
                                                             "Sender", "Receiver", "Size", "Text Block"};
constexpr int kMessageWidths[kMessageColumnCount] = {40, 150, 60, 80, 130, 100, 100, 90, 600};

constexpr std::size_t kAddressLength = 12;

std::string Cut(std::string_view text, std::size_t from, std::size_t length) {
  if (from >= text.size()) return {};
  return std::string(text.substr(from, length));
}

}  // namespace

std::string ImportColumnTitle(int column) {
  return column >= 0 && column < kImportColumnCount ? kImportTitles[column] : "";
}

int ImportColumnWidth(int column) { return column >= 0 && column < kImportColumnCount ? kImportWidths[column] : 0; }

std::string ImportCellText(const SwiftImport& import, int column) {
  switch (column) {
    case 1: return import.importId.Text();
    case 2: return import.fileName;
    case 3: return import.timeStamp;
    case 4: return import.user;
    case 5: return generaltools::ImportStatusName(import.status);
    case 6: return std::to_string(import.messageCount);
    case 7: return std::to_string(import.errorCount);
    default: return {};
  }
}

std::string MessageColumnTitle(int column) {
  return column >= 0 && column < kMessageColumnCount ? kMessageTitles[column] : "";
}

int MessageColumnWidth(int column) {
  return column >= 0 && column < kMessageColumnCount ? kMessageWidths[column] : 0;
}

std::string MessageCellText(const SwiftParsedMessage& message, int column) {
  switch (column) {
    case 1: return message.messageId.Text();
    case 2: return message.messageType;
    case 3: return message.loadError != 0 ? "Load Error" : "No Error";
    case 4: return message.timeStamp;
    case 5: return SenderOf(message.BasicHeaderText());
    case 6: return ReceiverOf(message.ApplicationHeaderText());
    case 7: {
      std::size_t size = 0;
      for (int block = 0; block < SwiftParsedMessage::kBlockCount; ++block) {
        size += message.BlockText(static_cast<SwiftParsedMessage::Block>(block)).size();
      }
      return std::to_string(size) + " bytes";
    }
    case 8: return TextBlockCell(message);
    default: return {};
  }
}

std::string SenderOf(std::string_view basicHeader) { return Cut(basicHeader, 6, kAddressLength); }

std::string ReceiverOf(std::string_view applicationHeader) {
  const bool input = applicationHeader.size() > 3 && applicationHeader[3] == 'I';
  return Cut(applicationHeader, input ? 7 : 17, kAddressLength);
}

std::string TextBlockCell(const SwiftParsedMessage& message) {
  const std::string_view text = message.loadError >= 1 ? std::string_view(message.errorText) : message.TextBlockText();
  std::string cell;
  cell.reserve(std::min(text.size(), kTextBlockCut) + 3);
  for (std::size_t i = 0; i < text.size() && cell.size() < kTextBlockCut; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // "\r\n" is one line end, one blank.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      cell += ' ';
    } else {
      cell += c;
    }
  }
  cell += "...";
  return cell;
}

std::optional<std::uint32_t> CellBackground(int column) {
  if (column <= 0) return std::nullopt;
  return kRowBackground;
}

}  // namespace dbviewrows
