// The data file and the statement of a SQL Server bulk load of messages.
//
// The file is single-byte text, one row per message and no header: the
// fifteen columns of tMessage in the table's order, each field ended by the
// byte 0xAC except the last, every row (the last included) ended by the byte
// 0xA6. Values are written byte for byte, without quoting or escaping, so a
// value holding either byte cannot be written: such a message is refused
// (FitsBulkRow, or SException from BulkFileWriter::Append) and stored through
// the statement path instead. The error text is written with carriage
// returns and line feeds as blanks, cut to its first 255 characters.
#pragma once

#include <ctime>
#include <cstdio>
#include <string>
#include <string_view>

class SwiftParsedMessage;

namespace db::sqlserverbulk {

inline constexpr char kFieldTerminator = '\xAC';
inline constexpr char kRowTerminator = '\xA6';

// The values of one row that do not come from the message itself.
struct RowExtras {
  std::string_view refKey;     // MSGRefKey
  std::string_view timeStamp;  // MSGTimeStamp, TimeStampText of the moment
};

// "%Y-%m-%d %H:%M:%S" of the moment in local time.
std::string TimeStampText(std::time_t moment);

// The error text as the file holds it.
std::string BulkErrorText(std::string_view errorText);

// Whether the message's row can be written; when not, *why (if given) says
// which column holds which byte.
bool FitsBulkRow(const SwiftParsedMessage& message, const RowExtras& extras, std::string* why = nullptr);

// Appends the row: message id, import id, type, description, the five block
// texts (text block between user header and trailer), load error, error
// text, match key, reference key, message document (the message's xmlText,
// built by the caller) and time stamp. SException when the row does not fit.
void AppendBulkRow(const SwiftParsedMessage& message, const RowExtras& extras, std::string& out);

// folder + separator + name + "_MSG". The separator is the folder's own kind
// ('\' unless the folder holds '/' and no '\'), left out when the name
// already begins with '\' or '/'.
std::string BulkFilePath(std::string_view folder, std::string_view name);

// "BULK INSERT tMessage FROM  '<file>' WITH (...)" with or without
// CHECK_CONSTRAINTS and KEEPIDENTITY; the file name's apostrophes doubled.
std::string BulkInsertStatement(std::string_view serverFile, bool checkConstraints);

// Writes the rows of a bulk file. Every failure is an SException naming the
// file; a refused row writes nothing.
class BulkFileWriter {
 public:
  // "Can't open temporary bulk file <path>" when it cannot be created.
  explicit BulkFileWriter(const std::string& path);
  ~BulkFileWriter();
  BulkFileWriter(const BulkFileWriter&) = delete;
  BulkFileWriter& operator=(const BulkFileWriter&) = delete;

  void Append(const SwiftParsedMessage& message, const RowExtras& extras);
  // Flushes and closes; a write error (a full disk) raises here at the latest.
  void Close();
  std::size_t Rows() const { return rows_; }

 private:
  void Flush();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t rows_ = 0;
};

}  // namespace db::sqlserverbulk
