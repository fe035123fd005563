/*
 * Reads stored imports and messages back through sql::DBSpLink statements that sqltext builds for
 * the connection's dialect. Each public method opens its own link on db_'s connection, binds named
 * values and walks the rows with Next(). The anonymous helpers turn one message row into a
 * SwiftParsedMessage, either from its block columns (MessageFromRow) or from its stored message
 * document (MessageFromDocument). Both helpers apply ReadStoredColumns. LoadImport combines the
 * import row, the import document and, when the document holds fewer messages than CountMessages
 * reports, the message rows; LoadMessageTree prefers tree rows over the document.
 */
#include "db/ImportReader.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include "base/Regex.h"
#include "base/SException.h"
#include "db/DbStatements.h"
#include "db/MessageTreeStore.h"
#include "db/TreeRows.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"
#include "xml/XmlImportLoader.h"

namespace db {
namespace {

// The stored columns every message read back takes from its row.
void ReadStoredColumns(const sql::DBSpLink& row, SwiftParsedMessage& message) {
  // Ids are rebuilt from their text columns, and the integer columns are narrowed to int.
  message.messageId = ObjectId(row.Text("MSGId"));
  message.importId = ObjectId(row.Text("MSGIMPId"));
  message.messageType = row.Text("MSGType");
  message.loadError = static_cast<int>(row.Int("MSGLoadError"));
  message.errorText = row.Text("MSGErrorText");
  message.matchKey = row.Text("MSGMatchKey");
  message.refKey = row.Text("MSGRefKey");
  message.timeStamp = row.Text("MSGTimeStamp");
}

// A message from the columns of a message list row (texts not yet read).
SwiftParsedMessage MessageFromRow(const sql::DBSpLink& row) {
  SwiftParsedMessage message;
  message.SetBlockTexts(row.Text("MSGBasicHeaderBlock"), row.Text("MSGApplHeaderBlock"),
                        row.Text("MSGUserHeaderBlock"), row.Text("MSGTextBlock"), row.Text("MSGTrailerBlock"));
  // The shared columns are copied after the block texts are set, and the long texts are read next.
  ReadStoredColumns(row, message);
  message.description = SharedText(row.Text("MSGDesc"));
  message.xmlText = row.Text("MSGXmlText");
  return message;
}

// A message with its tree from its stored message document; the stored
// columns win over what the document repeats. A single message keeps its
// document and costs no shared storage; the messages of a whole import come
// back without their documents, as from the import document (ReadMessageText
// gives one back), which would otherwise double the import's memory.
SwiftParsedMessage MessageFromDocument(const sql::DBSpLink& row, MessageXmlLoader* loader) {
  SwiftParsedMessage message;
  std::string document = row.Text("MSGXmlText");
  // An empty document leaves a default message, which still gets its stored columns and sequence
  // number below.
  if (!document.empty()) {
    // With a loader (LoadImport shares one across an import), xmlText is not set on this path.
    // Without one (LoadMessageTree), the document is moved into xmlText after parsing.
    if (loader != nullptr) {
      message = loader->Load(document);
    } else {
      message = LoadMessageXml(document);
      message.xmlText = std::move(document);
    }
  }
  // This runs after the load, so these column values replace whatever the document set for the
  // same fields.
  ReadStoredColumns(row, message);
  message.number = static_cast<int>(row.Int("MSGSeqNo"));
  return message;
}

}  // namespace

std::vector<SwiftImport> ImportReader::SelectImports(const std::tm& fromDay, const std::tm& toDay,
                                                     const std::string& fileFragment, int limit) {
  std::vector<SwiftImport> imports;
  // A limit below 1 returns an empty list without touching the database.
  if (limit < 1) return imports;
  sql::DBSpLink link(db_.Connection());
  const sql::Dialect dialect = db_.GetDialect();
  // The file fragment goes in as a bound LIKE pattern built for the dialect, while the day range
  // is written into the statement as literals.
  const std::string pattern = sqltext::LikeContains(dialect, fileFragment);
  link.CallNamed(sqltext::SelectImports(dialect, db_.DateRangeFromLiteral(fromDay), db_.DateRangeToLiteral(toDay)),
                 {{"file", pattern}});
  // Reading stops at limit rows even when more match; e.g. a limit of 3 over 10 matching imports
  // yields the first 3 in the statement's order.
  while (static_cast<int>(imports.size()) < limit && link.Next()) {
    SwiftImport& import = imports.emplace_back();
    import.importId = ObjectId(link.Text("IMPId"));
    import.status = static_cast<int>(link.Int("IMPStatus"));
    import.fileName = link.Text("IMPFilename");
    import.timeStamp = link.Text("IMPTimeStamp");
    import.user = link.Text("IMPUser");
    import.messageCount = static_cast<int>(link.Int("IMPMsgCount"));
    import.errorCount = static_cast<int>(link.Int("IMPErrCount"));
  }
  return imports;
}

std::vector<SwiftParsedMessage> ImportReader::SelectMessages(const MessageQuery& query) {
  // A limit below 1 becomes 100. Here the limit goes into the statement text, and the loop below
  // does not count rows.
  const int limit = query.limit < 1 ? 100 : query.limit;
  const bool typed = !query.typeFragment.empty();
  const std::string statement = sqltext::SelectMessages(db_.GetDialect(), db_.DateRangeFromLiteral(query.fromDay),
                                                        db_.DateRangeToLiteral(query.toDay), typed, limit);
  const CompiledPattern* pattern = nullptr;
  // A search needs both a non-empty expression and a part of 0 or above; a negative part turns it
  // off even when an expression is given.
  const bool searching = !query.expression.empty() && query.part >= 0;
  if (searching) {
    try {
      // A compile error is rethrown as RegexError carrying the evaluation error text that names
      // the expression.
      pattern = &regex::Compile(query.expression);
    } catch (const RegexError& e) {
      throw RegexError(regex::EvaluationErrorText(query.expression, e.what()));
    }
  }
  std::vector<SwiftParsedMessage> messages;
  sql::DBSpLink link(db_.Connection());
  link.SetStreaming(true);
  // The type pattern is bound only when typed is true, matching the typed flag passed to
  // sqltext::SelectMessages above.
  if (typed) {
    const std::string typePattern = sqltext::LikeContains(db_.GetDialect(), query.typeFragment);
    link.CallNamed(statement, {{"type", typePattern}});
  } else {
    link.Call(statement);
  }
  while (link.Next()) {
    SwiftParsedMessage message = MessageFromRow(link);
    if (searching) {
      std::string_view text;
      // Parts 1 and 2 pick a header; 0 and any other value not below zero search the text block.
      switch (static_cast<MessagePart>(query.part)) {
        case MessagePart::kBasicHeader:
          text = message.BasicHeaderText();
          break;
        case MessagePart::kApplicationHeader:
          text = message.ApplicationHeaderText();
          break;
        default:
          text = message.TextBlockText();
          break;
      }
      try {
        // A message whose chosen text has no match is skipped. An error during the search is
        // rethrown with the same expression text as a compile error.
        if (!regex::Search(*pattern, text)) continue;
      } catch (const RegexError& e) {
        throw RegexError(regex::EvaluationErrorText(query.expression, e.what()));
      }
    }
    messages.push_back(std::move(message));
  }
  return messages;
}

int ImportReader::CountMessages(const std::string& importId) {
  sql::DBSpLink link(db_.Connection());
  link.CallNamed(sqltext::CountMessages(db_.GetDialect()), {{"impId", importId}});
  // No row gives 0.
  return link.Next() ? static_cast<int>(link.Int("NumOfMsg")) : 0;
}

SwiftImport ImportReader::LoadImport(const std::string& importId, std::string* sourceFile) {
  SwiftImport row;
  {
    sql::DBSpLink link(db_.Connection());
    link.CallNamed(sqltext::SelectImport(db_.GetDialect()), {{"impId", importId}});
    // A missing import throws before any document is read.
    if (!link.Next()) THROW_SEXCEPTION("The import " + importId + " is not in the database.");
    row.importId = ObjectId(link.Text("IMPId"));
    row.fileName = link.Text("IMPFilename");
    row.status = static_cast<int>(link.Int("IMPStatus"));
    row.timeStamp = link.Text("IMPTimeStamp");
    row.user = link.Text("IMPUser");
    row.messageCount = static_cast<int>(link.Int("IMPMsgCount"));
    row.errorCount = static_cast<int>(link.Int("IMPErrCount"));
  }
  SwiftImport import;
  std::string document;
  // With an empty document, import keeps no messages and the rows below supply all of them.
  db_.ReadLongText("tImport", "IMPXml", "IMPId", importId, document);
  if (!document.empty()) {
    std::istringstream in(std::move(document));
    import = LoadImportXml(in);
  }
  // The document's messages are kept only when there are at least as many as stored rows; e.g. a
  // document with 1000 messages for an import with 2500 rows is dropped, and all 2500 are read
  // from rows.
  const std::size_t stored = static_cast<std::size_t>(CountMessages(importId));
  if (import.messages.size() < stored) {
    import.messages.clear();
    import.messages.reserve(stored);
    sql::DBSpLink link(db_.Connection());
    link.SetStreaming(true);
    link.CallNamed(sqltext::SelectImportMessages(db_.GetDialect()), {{"impId", importId}});
    // One loader serves every row, so these messages come back without their message documents.
    MessageXmlLoader loader;
    while (link.Next()) import.messages.push_back(MessageFromDocument(link, &loader));
  }
  import.importId = row.importId;
  import.fileName = row.fileName;
  import.status = row.status;
  import.timeStamp = row.timeStamp;
  import.user = row.user;
  import.messageCount = row.messageCount;
  import.errorCount = row.errorCount;
  // The import row's id replaces whatever id the document or the rows gave each message.
  for (SwiftParsedMessage& message : import.messages) message.importId = row.importId;
  if (sourceFile != nullptr) {
    // The target is cleared before the read, so earlier content is dropped whatever ReadLongText
    // writes.
    sourceFile->clear();
    db_.ReadLongText("tImport", "IMPOrgFile", "IMPId", importId, *sourceFile);
  }
  return import;
}

void ImportReader::ReadMessageText(SwiftParsedMessage& message, const std::string& column) {
  std::string text;
  // Only these two column names are accepted; any other name throws SException.
  if (column == "MSGXmlText") {
    db_.ReadLongText("tMessage", "MSGXmlText", "MSGId", message.messageId.Text(), text);
    message.xmlText = std::move(text);
    return;
  }
  if (column != "MSGTextBlock") THROW_SEXCEPTION("Unknown message text column " + column + ".");
  db_.ReadLongText("tMessage", "MSGTextBlock", "MSGId", message.messageId.Text(), text);
  // Only the text block of the message is set from the read text.
  message.SetBlockText(SwiftParsedMessage::kTextBlock, text);
}

SwiftParsedMessage ImportReader::LoadMessageTree(const std::string& messageId) {
  SwiftParsedMessage message;
  {
    sql::DBSpLink link(db_.Connection());
    link.CallNamed(sqltext::SelectMessage(db_.GetDialect()), {{"msgId", messageId}});
    if (!link.Next()) THROW_SEXCEPTION("The message " + messageId + " is not in the database.");
    // With no loader, the message keeps its document in xmlText.
    message = MessageFromDocument(link, nullptr);
    // The description is read here because MessageFromDocument does not read it.
    message.description = SharedText(link.Text("MSGDesc"));
  }
  // When the tree tables hold any sequence or field row, a fresh message is built from them;
  // otherwise the message parsed from the document is returned.
  const TreeRows rows = ReadTreeRows(db_, messageId);
  if (!rows.sequences.empty() || !rows.fields.empty()) {
    // A separate message receives the tree from rows, so AddTreeFromRows does not add to the tree
    // parsed from the document. The block texts and stored fields are copied over one by one.
    SwiftParsedMessage fromRows;
    fromRows.SetBlockTexts(message.BasicHeaderText(), message.ApplicationHeaderText(), message.UserHeaderText(),
                           message.TextBlockText(), message.TrailerText());
    fromRows.messageId = message.messageId;
    fromRows.importId = message.importId;
    fromRows.messageType = message.messageType;
    fromRows.description = message.description;
    fromRows.loadError = message.loadError;
    fromRows.errorText = message.errorText;
    fromRows.matchKey = message.matchKey;
    fromRows.refKey = message.refKey;
    fromRows.timeStamp = message.timeStamp;
    fromRows.number = message.number;
    // xmlText is moved rather than copied; message is not used after this.
    fromRows.xmlText = std::move(message.xmlText);
    AddTreeFromRows(rows, TreeOrder::kById, fromRows);
    return fromRows;
  }
  return message;
}

std::vector<SwiftParsedMessage> ImportReader::SelectRelatedMessages(const std::string& messageId) {
  // Every link counts: a message that refers to several targets (one per
  // target type) shows all of them, not only the last one read.
  std::vector<std::string> ids;
  {
    sql::DBSpLink link(db_.Connection());
    link.CallNamed(sqltext::SelectReferences(db_.GetDialect()), {{"msgIdFrom", messageId}, {"msgIdTo", messageId}});
    // Both ends of every link are collected, so the queried message is among the ids whenever it
    // has any link.
    while (link.Next()) {
      ids.push_back(link.Text("REFMsgIdFrom"));
      ids.push_back(link.Text("REFMsgIdTo"));
    }
  }
  std::vector<SwiftParsedMessage> messages;
  if (ids.empty()) return messages;
  // Sorting then std::unique removes duplicates; e.g. links A→B and C→A give A,B,C,A, which sorts
  // to A,A,B,C and becomes A,B,C.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (const std::string& id : ids) {
    // Each id costs one query, and an id with no message row is left out of the result.
    sql::DBSpLink link(db_.Connection());
    link.CallNamed(sqltext::SelectMessage(db_.GetDialect()), {{"msgId", id}});
    if (link.Next()) messages.push_back(MessageFromRow(link));
  }
  return messages;
}

ImportReader::LinkedIds ImportReader::FindLinkedMessages(const std::string& a002, const std::string& prep,
                                                         const std::string& proc) {
  LinkedIds ids;
  // run executes the statement variant chosen by xa6 with the same three bound values and appends
  // each VALMSGId to out.
  const auto run = [&](bool xa6, std::vector<std::string>& out) {
    sql::DBSpLink link(db_.Connection());
    link.CallNamed(sqltext::FindLinkedMessages(db_.GetDialect(), xa6), {{"prep", prep}, {"a002", a002}, {"proc", proc}});
    while (link.Next()) out.push_back(link.Text("VALMSGId"));
  };
  // The false variant fills xa5 and the true variant fills xa6, each with its own query.
  run(false, ids.xa5);
  run(true, ids.xa6);
  return ids;
}

}  // namespace db
