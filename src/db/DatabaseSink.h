// DatabaseSink: stores an import while it is parsed (the batch run's
// "/DB:YES"): each chunk of messages goes to the database as it arrives, so a
// file of any size is stored in bounded memory.
//
// The first chunk creates the import row; every chunk is one transaction
// that adds its messages and sets the import's status 3 with the counts so
// far, then "%d SWIFT messages written to database." is logged. Finish
// stores the message file (unless "/SAVEFILE:NO") and the import document of
// the first chunk's messages, then sets status 5 after a complete parse
// (status 4 after a failed one). The long texts come last because some
// databases rewrite a whole row on every update, and the row is updated
// after every chunk. A chunk that cannot be stored sets status 4, logs the
// error (the statement, never the values) and stops the import; the chunks
// before it stay stored.
#pragma once

#include <memory>
#include <string>

#include "db/ImportStore.h"
#include "import/ImportSink.h"

namespace db {

class DatabaseSink : public ImportSink {
 public:
  explicit DatabaseSink(ImportStore& store) : store_(store) {}

  void Begin(SwiftImport& import, const std::string& path) override;
  Result Consume(SwiftImport& import, const ImportChunk& chunk) override;
  void Finish(SwiftImport& import, bool complete) override;

  // The id of the stored import ("" before the first chunk).
  const std::string& ImportId() const { return importId_; }
  bool Failed() const { return failed_; }
  int MessagesWritten() const { return written_; }

 private:
  void MarkFailed(const std::string& text);

  ImportStore& store_;
  std::string path_;
  std::string importId_;
  std::string document_;  // the import document of the first chunk
  int processed_ = 0;
  int rejected_ = 0;
  int written_ = 0;
  int chunks_ = 0;
  bool failed_ = false;
};

}  // namespace db
