// ImportStore: puts parsed imports into the database, marks their progress,
// replaces an earlier import of the same file and deletes imports.
//
// Every value is bound; nothing from a file, a message or a user is pasted
// into a statement. Values are stored as they are (apostrophes included).
//
// Storing messages: each message gets a new id, its match key (when match
// key definitions are given), its reference key (when references are on),
// its message document and the moment of storing; then its tMessage row, its
// tValue rows (StoreValueRows) and its tree rows (StoreMessageTree). With
// bulk insert on, all messages of one call go in one transaction through the
// connection's fastest path; without it each message has a transaction of
// its own. A failure raises SException naming the statement, never the
// values; rows of earlier transactions stay.
//
// Status: SaveImport moves the import 3 (Saving to DB...) -> 5 (Saved in DB),
// or 4 (Save Error) when a message cannot be stored. A chunked store (the
// batch run) leaves it at 3 until the last chunk, so a run killed halfway
// never reads as saved.
//
// Not thread-safe: one thread uses the store and its connection.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "model/SwiftImport.h"

namespace sql {
class DBInterface;
}
namespace keys {
class MatchKeyDefinitions;
class ReferenceDefinitions;
}  // namespace keys

namespace db {

inline constexpr int kStatusSaving = 3;
inline constexpr int kStatusSaveError = 4;
inline constexpr int kStatusSaved = 5;

struct StoreOptions {
  bool valueRows = true;     // tValue rows with every message
  bool messageTree = false;  // tFldSequence, tField, tFldLine, tFldAttribute
  bool keepSourceFile = true;  // IMPOrgFile holds the message file
  bool references = false;     // reference keys and tMsgRef links
  // Reads StoreValueRows and StoreMessageTree (section DATABASE).
  static StoreOptions FromSettings();
};

// Progress of a save: position and range, as the Import View's bar shows it.
using SaveProgress = std::function<void(std::int64_t position, std::int64_t range)>;

class ImportStore {
 public:
  // matchKeys and references may be null (no keys, no links).
  ImportStore(sql::DBInterface& db, StoreOptions options, const keys::MatchKeyDefinitions* matchKeys = nullptr,
              const keys::ReferenceDefinitions* references = nullptr);

  sql::DBInterface& Database() { return db_; }
  const StoreOptions& Options() const { return options_; }
  // Message references on or off (the database has a tMsgRef table or not).
  void SetReferences(bool on) { options_.references = on; }

  // A new tImport row (its time stamp: now; its user: the login name); with
  // keepSourceFile (and withSourceFile) the file at `path` goes into
  // IMPOrgFile. Returns the new id.
  std::string InsertImport(const std::string& path, int status, int messageCount, int errorCount,
                           bool withSourceFile = true);
  // The message file at `path` into IMPOrgFile (keepSourceFile only); a file
  // that cannot be read raises "Can't open file '%s' for reading.".
  void WriteSourceFile(const std::string& importId, const std::string& path);
  // Stores one message in a transaction of its own; returns its new id.
  std::string InsertMessage(SwiftParsedMessage& message, const std::string& importId);
  // Stores the messages (see above); with status >= 0 the import's status and
  // counts are set in the same transaction (bulk insert on) or after the last
  // message.
  void StoreMessages(std::span<SwiftParsedMessage> messages, const std::string& importId, int status = -1,
                     int messageCount = 0, int errorCount = 0);
  void UpdateImportStatus(const std::string& importId, int status);
  void UpdateImportCounts(const std::string& importId, int status, int messageCount, int errorCount);
  // The import document into IMPXml.
  void WriteImportDocument(const SwiftImport& import);
  void WriteImportDocument(const std::string& importId, std::string_view document);

  bool CountImportsByFile(const std::string& path);
  std::string FindImportByFile(const std::string& path);  // "" when none
  void DeleteImport(const std::string& importId);

  // tValidation: the text of one request ("" when there is none) and its result.
  std::string GetValidationText(std::int64_t validationId);
  void SetValidationResult(std::int64_t validationId, int code, const std::string& text);

  // Links of the stored messages (references on): for each message, each
  // collected (target type, captured text) whose text is the reference key of
  // a stored message becomes one tMsgRef row (an earlier row of the same pair
  // is replaced). Returns the number of links stored.
  int StoreReferences(std::span<const SwiftParsedMessage> messages);

  // Stores a whole import: with insertImport a new tImport row (the import
  // takes its id) and the import document, else the messages are added to
  // import.importId. Status 3 while storing, then 5, or 4 when a message
  // failed (the SException is passed on after the status is set).
  void SaveImport(SwiftImport& import, bool insertImport, const SaveProgress& progress = nullptr);

 private:
  void PrepareMessage(SwiftParsedMessage& message, const std::string& importId, const std::string& now);
  void InsertRows(std::span<SwiftParsedMessage> messages);

  sql::DBInterface& db_;
  StoreOptions options_;
  const keys::MatchKeyDefinitions* matchKeys_;
  const keys::ReferenceDefinitions* references_;
};

// The current local time as "YYYY-MM-DD HH:MM:SS".
std::string NowText();

}  // namespace db
