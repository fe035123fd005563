// HoldFileSink: appends the rejected messages of an import to its hold file,
// chunk by chunk, so the hold file is again a message file: per rejected
// message its raw basic header, application header, user header, text block
// and trailer one after the other; per piece that could not be parsed at all
// its raw text as read. In message number order.
//
// The file is opened for appending when the first rejected message arrives
// and kept open to the end. At Finish, when there were rejected messages:
//   - an empty HoldFilePath setting: "Error in Database Setup: Value
//     'HoldFilePath' is empty." to the application log and a warning box,
//     nothing written;
//   - else "Write %d rejected messages to hold file %s." to the application
//     log and the import's log lines, then, if the file could not be opened,
//     "Can't open hold file <path>", or if a write failed (a full disk),
//     "Can't write hold file <path>: <reason>" (log and warning box). After a
//     failed write nothing more is written; the import goes on.
#pragma once

#include <string>
#include <string_view>

#include "import/ImportSink.h"

class HoldFileSink : public ImportSink {
 public:
  // holdFilePathSetting: the DATABASE HoldFilePath setting (only checked for
  // being empty); path: the hold file.
  HoldFileSink(std::string holdFilePathSetting, std::string path);
  ~HoldFileSink() override;

  Result Consume(SwiftImport& import, const ImportChunk& chunk) override;
  void Finish(SwiftImport& import, bool complete) override;

  int Written() const { return rejected_; }

 protected:
  // Seams for tests: open for appending and write all bytes; false with the
  // system's reason on failure.
  virtual bool OpenFile(std::string* error);
  virtual bool WriteFile(std::string_view bytes, std::string* error);
  virtual void CloseFile();

 private:
  // Appends a message's bytes; EndMessage writes the buffer out once it is
  // full, so a failed write never leaves half a message behind.
  void Write(std::string_view bytes);
  void EndMessage();

  std::string setting_;
  std::string path_;
  int fd_ = -1;
  int rejected_ = 0;
  bool openFailed_ = false;
  std::string writeError_;  // the first failed write's reason
  std::string buffer_;
};
