// ImportReader: the queries that give stored imports and messages back: the
// imports and the messages of a date range, a whole stored import, the long
// text columns of one message, message counts, one message with its tree,
// and the messages linked to one message.
//
// Filters typed by a user (file name and message type fragments) are bound
// values inside LIKE patterns; "%" and "_" in them are taken as the
// characters themselves. Dates are whole local days; the range is strict as
// the program always had it (after the start of the from day, before the end
// of the to day).
//
// Failures raise SException (the statement, never the values). A regular
// expression that cannot be evaluated raises RegexError with the text
// "Exception in evaluation of regular expression %s.\n%s".
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "model/SwiftImport.h"

namespace sql {
class DBInterface;
}

namespace db {

// Where SelectMessages searches its expression.
enum class MessagePart { kTextBlock = 0, kBasicHeader = 1, kApplicationHeader = 2 };

struct MessageQuery {
  std::tm fromDay{};
  std::tm toDay{};
  std::string typeFragment;  // "" for every type
  std::string expression;    // "" for no expression
  int part = 0;              // MessagePart; negative: no expression
  int limit = 100;           // below 1 means 100
};

class ImportReader {
 public:
  explicit ImportReader(sql::DBInterface& db) : db_(db) {}

  // Imports stored in the range whose file name contains the fragment, by
  // id; at most `limit` (none for a limit below 1). The imports hold no
  // messages.
  std::vector<SwiftImport> SelectImports(const std::tm& fromDay, const std::tm& toDay,
                                         const std::string& fileFragment, int limit);
  // Messages of imports stored in the range, by id, with their texts.
  std::vector<SwiftParsedMessage> SelectMessages(const MessageQuery& query);
  int CountMessages(const std::string& importId);

  // The whole stored import: its row, its messages in file order, and the
  // message file kept with it (into *sourceFile when given). Messages come
  // from the import document when it holds them all, else from their rows
  // (an import stored in chunks keeps only its first chunk in the document).
  // Either way the messages come without their message documents
  // (ReadMessageText reads one). An import that does not exist raises
  // SException.
  SwiftImport LoadImport(const std::string& importId, std::string* sourceFile = nullptr);

  // Fills the message's text block ("MSGTextBlock") or message document
  // ("MSGXmlText") from its row.
  void ReadMessageText(SwiftParsedMessage& message, const std::string& column);

  // One message with its tree: from the tree tables when they hold it, else
  // from its stored message document. An unknown id raises SException.
  SwiftParsedMessage LoadMessageTree(const std::string& messageId);

  // The messages linked to the message in either direction (tMsgRef), the
  // message itself among them when it has links; each once, by id.
  std::vector<SwiftParsedMessage> SelectRelatedMessages(const std::string& messageId);

  struct LinkedIds {
    std::vector<std::string> xa5;
    std::vector<std::string> xa6;
  };
  // Messages of the types MTXA5 and MTXA6 linked through their stored values.
  LinkedIds FindLinkedMessages(const std::string& a002, const std::string& prep, const std::string& proc);

 private:
  sql::DBInterface& db_;
};

}  // namespace db
