#include "db/DatabaseSink.h"

#include <cstdio>
#include <sstream>

#include "base/AppLog.h"
#include "base/SException.h"
#include "sql/DBInterface.h"
#include "xml/ImportXmlDocument.h"

namespace db {
namespace {

void LogWritten(int processed) {
  char line[80];
  std::snprintf(line, sizeof line, "%d SWIFT messages written to database.", processed);
  AppLog::Instance().Write(line);
}

}  // namespace

void DatabaseSink::Begin(SwiftImport& /*import*/, const std::string& path) {
  path_ = path;
  importId_.clear();
  document_.clear();
  processed_ = rejected_ = written_ = chunks_ = 0;
  failed_ = false;
}

void DatabaseSink::MarkFailed(const std::string& text) {
  failed_ = true;
  AppLog::Instance().Write(text);
  if (importId_.empty()) return;
  try {
    store_.UpdateImportStatus(importId_, kStatusSaveError);
  } catch (const SException& e) {
    AppLog::Instance().Write(e.Text());
  }
}

ImportSink::Result DatabaseSink::Consume(SwiftImport& import, const ImportChunk& chunk) {
  if (failed_) return Result::kStopImport;
  processed_ += chunk.processed;
  rejected_ += chunk.rejected;
  // Storing gives the messages new ids, keys and documents; the copies share
  // the chunk's texts, and the other sinks keep seeing the messages as parsed.
  std::vector<SwiftParsedMessage> messages = chunk.messages;
  const int count = static_cast<int>(messages.size());
  try {
    if (importId_.empty()) {
      importId_ = store_.InsertImport(path_, kStatusSaving, processed_, rejected_, false);
      import.importId = ObjectId(importId_);
    }
    store_.StoreMessages(messages, importId_, kStatusSaving, processed_, rejected_);
    if (written_ == 0 && !messages.empty()) {
      // The import document holds the messages of the first write.
      SwiftImport first;
      first.importId = import.importId;
      first.fileName = import.fileName;
      first.status = kStatusSaving;
      first.messageCount = processed_;
      first.errorCount = rejected_;
      first.messages = std::move(messages);
      std::ostringstream document;
      WriteImportXml(first, document);
      document_ = std::move(document).str();
    }
  } catch (const SException& e) {
    MarkFailed(e.Text());
    return Result::kStopImport;
  }
  written_ += count;
  ++chunks_;
  LogWritten(processed_);
  return Result::kGoOn;
}

void DatabaseSink::Finish(SwiftImport& import, bool complete) {
  if (failed_) return;
  try {
    if (importId_.empty()) {
      // A file without messages still leaves its import row.
      importId_ = store_.InsertImport(path_, kStatusSaving, import.messageCount, import.errorCount, false);
      import.importId = ObjectId(importId_);
    }
    store_.WriteSourceFile(importId_, path_);
    if (!document_.empty()) store_.WriteImportDocument(importId_, document_);
    store_.UpdateImportCounts(importId_, complete ? kStatusSaved : kStatusSaveError, import.messageCount,
                              import.errorCount);
  } catch (const SException& e) {
    MarkFailed(e.Text());
    return;
  }
  // Every chunk logged its line; a file without chunks logs its one write here.
  if (complete && chunks_ == 0) LogWritten(import.messageCount);
}

}  // namespace db
