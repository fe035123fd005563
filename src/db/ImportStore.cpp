/*
 * Writes imports and their messages: the tImport row with its long-text documents, the tMessage
 * rows and, as StoreOptions choose, value rows, tree rows and message references. SaveImport
 * drives the sequence. It may first insert the import row, then marks it saving and stores the
 * messages in chunks of 1000 through StoreMessages. Next it writes the import document and
 * references, then marks the import saved, or marks it save-error on SException and rethrows.
 * StoreMessages prepares each message (new id, import id, keys, timestamp, message document)
 * before InsertRows sends the rows, either in one bulk transaction or in one transaction per
 * message through InsertMessage.
 */
#include "db/ImportStore.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "base/AppLog.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "db/DbStatements.h"
#include "db/MessageTreeStore.h"
#include "db/RowWriter.h"
#include "db/TableColumns.h"
#include "db/TreeRows.h"
#include "keys/MatchKeyDefinitions.h"
#include "keys/ReferenceDefinitions.h"
#include "model/ValueRows.h"
#include "rules/ObjectId.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"
#include "xml/ImportXmlDocument.h"
#include "xml/MessageXmlDocument.h"

namespace db {
namespace {

std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Failing to open the file and a read error each throw SException naming the path. Binary mode
  // keeps the file's bytes as they are.
  if (!in) THROW_SEXCEPTION("Can't open file '" + path + "' for reading.");
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) THROW_SEXCEPTION("Can't read from file '" + path + "' (Read Error).");
  return std::move(text).str();
}

// The tMessage row of a prepared message, in the order of columns::Message().
// The id texts are kept in *ids while the row is in use.
void MessageRow(const SwiftParsedMessage& m, std::string (&ids)[2], std::vector<sql::Value>& row) {
  // Each call overwrites both id texts, so one row must be used before the next call. The 16
  // values here must keep their positions; a new column goes in at the same place.
  ids[0] = m.messageId.Text();
  ids[1] = m.importId.Text();
  row.clear();
  row.emplace_back(ids[0]);
  row.emplace_back(ids[1]);
  row.emplace_back(m.messageType);
  row.emplace_back(std::string_view(m.description));
  row.emplace_back(m.BasicHeaderText());
  row.emplace_back(m.ApplicationHeaderText());
  row.emplace_back(m.UserHeaderText());
  row.emplace_back(m.TextBlockText());
  row.emplace_back(m.TrailerText());
  row.emplace_back(m.loadError);
  row.emplace_back(m.errorText);
  row.emplace_back(m.matchKey);
  row.emplace_back(m.refKey);
  row.emplace_back(m.xmlText);
  row.emplace_back(m.timeStamp);
  row.emplace_back(m.number);
}

void ValueRowValues(const generaltools::ValueRow& v, std::vector<sql::Value>& row) {
  row.clear();
  row.emplace_back(v.VALId);
  row.emplace_back(v.VALMSGId);
  row.emplace_back(v.VALMsgType);
  // Each of the kValueRowLevels levels adds two values, key level then sequence id, so the row
  // length grows with that constant.
  for (int q = 0; q < generaltools::kValueRowLevels; ++q) {
    row.emplace_back(v.VALSeqKeyLevel[static_cast<std::size_t>(q)]);
    row.emplace_back(v.VALSeqId[static_cast<std::size_t>(q)]);
  }
  row.emplace_back(v.VALTag);
  row.emplace_back(v.VALQualifier);
  row.emplace_back(v.VALLineNumber);
  row.emplace_back(v.VALAttrNumber);
  row.emplace_back(v.VALType);
  row.emplace_back(v.VALValue);
  row.emplace_back(v.VALDescription);
  row.emplace_back(v.VALFromMsgLine);
  row.emplace_back(v.VALMatchType);
}

// Feeds rows of many messages to a bulk load, one message's rows at a time.
template <typename Rows, typename Fill, typename Values>
sql::RowProvider PerMessageRows(std::span<SwiftParsedMessage> messages, Rows& rows, Fill fill, Values values) {
  // m is the next message to expand, and r is the next row of the current batch held in rows. When
  // r reaches rows.size(), rows is refilled from the next message, skipping messages that give no
  // rows, and false is returned once all messages are used. E.g. messages with 2, 0 and 1 rows
  // yield three rows, then false. rows is held by reference, so it must outlive the provider.
  return [messages, &rows, fill, values, m = std::size_t{0}, r = std::size_t{0}](std::vector<sql::Value>& row) mutable {
    while (r >= rows.size()) {
      if (m >= messages.size()) return false;
      rows.clear();
      r = 0;
      fill(messages[m++], rows);
    }
    values(rows[r++], row);
    return true;
  };
}

}  // namespace

// Only valueRows and messageTree come from settings; the other options keep their defaults.
StoreOptions StoreOptions::FromSettings() {
  StoreOptions options;
  options.valueRows = settings::StoreValueRows();
  options.messageTree = settings::StoreMessageTree();
  return options;
}

// Local time to the second, as year-month-day hour:minute:second. StoreMessages gives all messages
// of one call the same stamp.
std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

ImportStore::ImportStore(sql::DBInterface& db, StoreOptions options, const keys::MatchKeyDefinitions* matchKeys,
                         const keys::ReferenceDefinitions* references)
    : db_(db), options_(options), matchKeys_(matchKeys), references_(references) {}

std::string ImportStore::InsertImport(const std::string& path, int status, int messageCount, int errorCount,
                                      bool withSourceFile) {
  // Every call makes a new id, so inserting the same file twice gives two import rows.
  const std::string id = ObjectId::New().Text();
  std::string fileName = path;
  // MySQL kept slashes in file names; the replacement stays so that stored
  // names compare the same way.
  if (db_.GetDialect() == sql::Dialect::kMySql) {
    for (char& c : fileName) {
      if (c == '\\') c = '/';
    }
  }
  {
    // The row is committed in its own transaction before the source file is written, so an error
    // reading the file leaves the import row in place.
    sql::Transaction transaction(db_.Connection());
    sql::DBSpLink link(db_.Connection());
    const std::string now = NowText();
    const std::string user = platform::UserName();
    link.CallNamed(sqltext::InsertImport(db_.GetDialect()), {{"impId", id},
                                                             {"file", fileName},
                                                             {"ts", now},
                                                             {"status", status},
                                                             {"user", user},
                                                             {"msgCount", messageCount},
                                                             {"errCount", errorCount}});
    transaction.Commit();
  }
  if (withSourceFile) WriteSourceFile(id, path);
  return id;
}

void ImportStore::WriteSourceFile(const std::string& importId, const std::string& path) {
  // Nothing is read or written unless keepSourceFile is set; then the whole file is read into
  // memory and stored in IMPOrgFile.
  if (options_.keepSourceFile) db_.WriteLongText("tImport", "IMPOrgFile", "IMPId", importId, ReadSourceFile(path));
}

void ImportStore::PrepareMessage(SwiftParsedMessage& message, const std::string& importId, const std::string& now) {
  // Every call assigns a new id, so preparing a message twice replaces its earlier id.
  message.messageId = ObjectId::New();
  message.importId = ObjectId(importId);
  // Match keys are set whenever definitions were given; reference keys also need
  // options_.references to be set.
  if (matchKeys_ != nullptr) matchKeys_->SetMatchKey(message);
  if (options_.references && references_ != nullptr) message.refKey = references_->ComputeReferenceKey(message);
  message.timeStamp = now;
  // The message document is built after the id, keys and timestamp are set here.
  BuildMessageXml(message);
}

void ImportStore::InsertRows(std::span<SwiftParsedMessage> messages) {
  std::string ids[2];
  // The message rows go in one WriteRows call, fed one row per message until the end of the span.
  WriteRows(db_, "tMessage", columns::Message(),
            [&, m = std::size_t{0}](std::vector<sql::Value>& values) mutable {
              if (m >= messages.size()) return false;
              MessageRow(messages[m++], ids, values);
              return true;
            });
  // Value rows are produced message by message through PerMessageRows, so only one message's rows
  // are held at a time.
  if (options_.valueRows) {
    std::vector<generaltools::ValueRow> rows;
    WriteRows(db_, "tValue", columns::Value(),
                 PerMessageRows(
                     messages, rows,
                     [](const SwiftParsedMessage& m, std::vector<generaltools::ValueRow>& out) {
                       generaltools::AppendValueRows(m, out);
                     },
                     ValueRowValues));
  }
  // Tree rows are built and stored for one message at a time.
  if (options_.messageTree) {
    for (const SwiftParsedMessage& message : messages) {
      TreeRows tree;
      AppendTreeRows(message, tree);
      StoreTreeRows(db_, tree);
    }
  }
}

std::string ImportStore::InsertMessage(SwiftParsedMessage& message, const std::string& importId) {
  // A single message is prepared and written in its own transaction, and the id it returns is the
  // new one from PrepareMessage.
  PrepareMessage(message, importId, NowText());
  sql::Transaction transaction(db_.Connection());
  InsertRows(std::span<SwiftParsedMessage>(&message, 1));
  transaction.Commit();
  return message.messageId.Text();
}

void ImportStore::StoreMessages(std::span<SwiftParsedMessage> messages, const std::string& importId, int status,
                                int messageCount, int errorCount) {
  const std::string now = NowText();
  // With bulk insert, all messages are prepared first, then written together with the count update
  // in one transaction. Otherwise each message gets its own transaction, and the count update gets
  // one more.
  if (db_.BulkInsert()) {
    for (SwiftParsedMessage& message : messages) PrepareMessage(message, importId, now);
    sql::Transaction transaction(db_.Connection());
    InsertRows(messages);
    // A negative status skips the count update.
    if (status >= 0) UpdateImportCounts(importId, status, messageCount, errorCount);
    transaction.Commit();
    return;
  }
  for (SwiftParsedMessage& message : messages) InsertMessage(message, importId);
  if (status >= 0) UpdateImportCounts(importId, status, messageCount, errorCount);
}

void ImportStore::UpdateImportStatus(const std::string& importId, int status) {
  sql::Transaction transaction(db_.Connection());
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::UpdateImportStatus(db_.GetDialect()), {{"status", status}, {"impId", importId}});
  transaction.Commit();
}

void ImportStore::UpdateImportCounts(const std::string& importId, int status, int messageCount, int errorCount) {
  sql::Transaction transaction(db_.Connection());
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::UpdateImportCounts(db_.GetDialect()),
                 {{"status", status}, {"msgCount", messageCount}, {"errCount", errorCount}, {"impId", importId}});
  transaction.Commit();
}

void ImportStore::WriteImportDocument(const SwiftImport& import) {
  std::ostringstream document;
  // The import is written to an in-memory document first, then stored through the overload that
  // takes the id and text.
  WriteImportXml(import, document);
  WriteImportDocument(import.importId.Text(), document.view());
}

void ImportStore::WriteImportDocument(const std::string& importId, std::string_view document) {
  db_.WriteLongText("tImport", "IMPXml", "IMPId", importId, document);
}

bool ImportStore::CountImportsByFile(const std::string& path) {
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::CountImportsByFile(db_.GetDialect()), {{"file", path}});
  // True only when a row comes back and its ENTRIES count is above zero.
  return link.Next() && link.Int("ENTRIES") > 0;
}

std::string ImportStore::FindImportByFile(const std::string& path) {
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::FindImportByFile(db_.GetDialect()), {{"file", path}});
  // An empty string means no import has that file name.
  return link.Next() ? link.Text("IMPId") : std::string();
}

void ImportStore::DeleteImport(const std::string& importId) {
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::DeleteImport(db_.GetDialect()), {{"impId", importId}});
}

std::string ImportStore::GetValidationText(std::int64_t validationId) {
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::GetValidationText(db_.GetDialect()), {{"validationId", validationId}});
  // An empty string means no row for that validation id.
  return link.Next() ? link.Text("MessageText") : std::string();
}

void ImportStore::SetValidationResult(std::int64_t validationId, int code, const std::string& text) {
  sql::Transaction transaction(db_.Connection());
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::SetValidationResult(db_.GetDialect()),
                 {{"code", code}, {"text", text}, {"validationId", validationId}});
  transaction.Commit();
}

int ImportStore::StoreReferences(std::span<const SwiftParsedMessage> messages) {
  // Without reference definitions, nothing is stored and 0 is returned.
  if (references_ == nullptr) return 0;
  int stored = 0;
  for (const SwiftParsedMessage& message : messages) {
    const keys::CollectedReferences collected = references_->CollectReferences(message);
    // Each collected reference is looked up by reference key, and one with no matching message is
    // skipped and not counted.
    for (const auto& [toType, text] : collected) {
      std::string target;
      {
        sql::DBSpLink find(db_.Connection());
        find.CallNamed(sqltext::SelectMessageByRefKey(db_.GetDialect()), {{"refKey", text}});
        if (!find.Next()) continue;
        target = find.Text("MSGId");
      }
      const std::string from = message.messageId.Text();
      sql::DBSpLink link(db_.Connection());
      // Any earlier link between the same two messages is deleted before the insert, so storing
      // again leaves one link.
      link.CallNamed(sqltext::DeleteReference(db_.GetDialect()), {{"fromId", from}, {"toId", target}});
      sql::DBSpLink insert(db_.Connection());
      insert.CallNamed(sqltext::InsertReference(db_.GetDialect()),
                       {{"fromType", message.messageType}, {"fromId", from}, {"toType", toType}, {"toId", target}});
      // The count is of links written; e.g. two messages, each with one resolvable and one
      // unresolved reference, give 2.
      ++stored;
    }
  }
  return stored;
}

void ImportStore::SaveImport(SwiftImport& import, bool insertImport, const SaveProgress& progress) {
  const std::int64_t range = static_cast<std::int64_t>(import.messages.size());
  // Progress starts at 0 of the message count and moves forward after each chunk.
  if (progress) progress(0, range);
  // With insertImport, a new import row is made and its id replaces import.importId; otherwise the
  // existing id is used.
  if (insertImport) {
    import.importId =
        ObjectId(InsertImport(import.fileName, import.status, import.messageCount, import.errorCount));
  }
  const std::string importId = import.importId.Text();
  UpdateImportStatus(importId, kStatusSaving);
  // Only SException is caught here; any other exception leaves the status at saving.
  try {
    // Chunks keep the progress moving and a bulk transaction bounded.
    constexpr std::size_t kPiece = 1000;
    std::span<SwiftParsedMessage> all(import.messages);
    for (std::size_t first = 0; first < all.size(); first += kPiece) {
      // E.g. 2500 messages give chunks of 1000, 1000 and 500, reporting progress of 1000, 2000 and
      // 2500 out of 2500.
      const std::size_t count = std::min(kPiece, all.size() - first);
      StoreMessages(all.subspan(first, count), importId);
      if (progress) progress(static_cast<std::int64_t>(first + count), range);
    }
    // The import document is written only for a newly inserted import.
    if (insertImport) WriteImportDocument(import);
    if (options_.references) StoreReferences(import.messages);
  } catch (const SException& e) {
    AppLog::Instance().Write(e.Text());
    // A failure to mark the error status is logged and not thrown, so the first exception is the
    // one rethrown.
    try {
      UpdateImportStatus(importId, kStatusSaveError);
    } catch (const SException& second) {
      AppLog::Instance().Write(second.Text());
    }
    throw;
  }
  // The saved status is stored only after every chunk, the document and the references succeed.
  UpdateImportStatus(importId, kStatusSaved);
  import.status = kStatusSaved;
}

}  // namespace db
