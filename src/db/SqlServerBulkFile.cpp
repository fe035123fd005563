/*
 * Builds the text data file and the BULK INSERT statement that load tMessage rows on SQL Server.
 * Each message becomes fifteen values in kColumns order, joined by kFieldTerminator and ended by
 * kRowTerminator. A row is refused when any of its values holds either byte. BulkFileWriter
 * gathers rows in a buffer and writes it out each time it reaches kFlushSize; Close writes the
 * remainder.
 */
#include "db/SqlServerBulkFile.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "base/SException.h"
#include "model/SwiftParsedMessage.h"

namespace db::sqlserverbulk {
namespace {

constexpr std::size_t kErrorTextLimit = 255;
constexpr std::size_t kFlushSize = 1 << 20;

// Same order as RowValues and as the fields in the file; Fits uses it to name the column that
// holds a terminator byte.
constexpr std::array<const char*, 15> kColumns = {
    "MSGId",        "MSGIMPId",     "MSGType",     "MSGDesc",   "MSGBasicHeaderBlock",
    "MSGApplHeaderBlock", "MSGUserHeaderBlock", "MSGTextBlock", "MSGTrailerBlock", "MSGLoadError",
    "MSGErrorText", "MSGMatchKey",  "MSGRefKey",   "MSGXmlText", "MSGTimeStamp"};

// The fifteen values of the row, in column order.
std::array<std::string, 15> RowValues(const SwiftParsedMessage& message, const RowExtras& extras) {
  return {message.messageId.Text(),
          message.importId.Text(),
          message.messageType,
          std::string(message.description.str()),
          std::string(message.BasicHeaderText()),
          std::string(message.ApplicationHeaderText()),
          std::string(message.UserHeaderText()),
          std::string(message.TextBlockText()),
          std::string(message.TrailerText()),
          std::to_string(message.loadError),
          BulkErrorText(message.errorText),
          message.matchKey,
          std::string(extras.refKey),
          message.xmlText,
          std::string(extras.timeStamp)};
}

// Searches each value, in column order, for either terminator byte and reports only the first hit.
// why may be null when just the yes-or-no answer is wanted.
bool Fits(const std::array<std::string, 15>& values, std::string* why) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t at = values[i].find_first_of(std::string_view("\xAC\xA6", 2));
    if (at == std::string::npos) continue;
    if (why != nullptr) {
      *why = std::string(kColumns[i]) + " holds the byte " + (values[i][at] == kFieldTerminator ? "0xAC" : "0xA6") +
             " that ends the fields and rows of a bulk file";
    }
    return false;
  }
  return true;
}

std::string MessageName(const SwiftParsedMessage& message) {
  return "Message " + std::to_string(message.number) + " (" + message.messageType + ")";
}

}  // namespace

// Gives 19 characters on success. If strftime fails it returns 0, and the text is empty.
std::string TimeStampText(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

// Keeps the first 255 bytes and turns each CR and LF into a space, so a\r\nb becomes a, two
// spaces, then b.
std::string BulkErrorText(std::string_view errorText) {
  std::string text(errorText.substr(0, kErrorTextLimit));
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

bool FitsBulkRow(const SwiftParsedMessage& message, const RowExtras& extras, std::string* why) {
  return Fits(RowValues(message, extras), why);
}

void AppendBulkRow(const SwiftParsedMessage& message, const RowExtras& extras, std::string& out) {
  const std::array<std::string, 15> values = RowValues(message, extras);
  std::string why;
  if (!Fits(values, &why)) {
    THROW_SEXCEPTION(MessageName(message) + " cannot be bulk loaded: " + why + ".");
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += values[i];
    out += i + 1 < values.size() ? kFieldTerminator : kRowTerminator;
  }
}

// A forward slash is used only when folder has one and no backslash. No separator is added when
// name already starts with one. For example, /tmp and load give /tmp/load_MSG, and C:\bulk and
// load give C:\bulk\load_MSG.
std::string BulkFilePath(std::string_view folder, std::string_view name) {
  const bool slash = folder.find('/') != std::string_view::npos && folder.find('\\') == std::string_view::npos;
  std::string path(folder);
  if (name.empty() || (name.front() != '\\' && name.front() != '/')) path += slash ? '/' : '\\';
  path += name;
  path += "_MSG";
  return path;
}

// Apostrophes in the server path are doubled, so O'Neil becomes O''Neil inside the quoted literal.
// checkConstraints adds CHECK_CONSTRAINTS and KEEPIDENTITY to the options.
std::string BulkInsertStatement(std::string_view serverFile, bool checkConstraints) {
  std::string text = "BULK INSERT tMessage FROM  '";
  for (const char c : serverFile) {
    text += c;
    if (c == '\'') text += '\'';
  }
  if (checkConstraints) {
    text +=
        "' WITH (CHECK_CONSTRAINTS, KEEPIDENTITY, DATAFILETYPE = 'char', ROWS_PER_BATCH = 200, "
        "FIELDTERMINATOR = '\xAC', ROWTERMINATOR = '\xA6' )";
  } else {
    text += "' WITH (DATAFILETYPE = 'char', ROWS_PER_BATCH = 200, FIELDTERMINATOR = '\xAC', ROWTERMINATOR = '\xA6')";
  }
  return text;
}

BulkFileWriter::BulkFileWriter(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    THROW_SEXCEPTION("Can't open temporary bulk file " + path + " (" + std::strerror(errno) + ").");
  }
}

// Closes without flushing: rows still in buffer_ reach the file only through Flush or Close.
BulkFileWriter::~BulkFileWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

void BulkFileWriter::Append(const SwiftParsedMessage& message, const RowExtras& extras) {
  if (file_ == nullptr) THROW_SEXCEPTION("The bulk file " + path_ + " is closed.");
  AppendBulkRow(message, extras, buffer_);
  ++rows_;
  if (buffer_.size() >= kFlushSize) Flush();
}

// Called from Append and from Close, in both cases while file_ is still open.
void BulkFileWriter::Flush() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
    THROW_SEXCEPTION("Can't write the bulk file " + path_ + " (" + std::strerror(errno) + ").");
  }
  buffer_.clear();
}

// file_ is cleared before fclose. After a failed close the destructor does not close the file
// again, and later Appends throw.
void BulkFileWriter::Close() {
  if (file_ == nullptr) return;
  Flush();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) {
    THROW_SEXCEPTION("Can't write the bulk file " + path_ + " (" + std::strerror(errno) + ").");
  }
}

}  // namespace db::sqlserverbulk
