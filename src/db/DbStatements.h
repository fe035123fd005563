// The SQL texts of the import database, per dialect.
//
// Every value from outside the program (ids, file names, message texts,
// filter texts) is a bound parameter, written ":name"; the comment of each
// function lists its parameters in the order they appear, which is the order
// to bind them in when binding by position. What the program makes itself
// stays in the text: row limits, date-range literals, fixed codes. Everything
// else (table and column names, their spelling, the blanks) is the text the
// rest of the program and the database administrators know.
//
// MariaDB/MySQL on Linux tells table names apart by case, so its texts spell
// "tIMPORT." and "tVALUE" as the tables are created (tImport, tValue); the
// other products fold the case of unquoted names.
//
// Time stamps are bound as text "%Y-%m-%d %H:%M:%S" (Oracle converts it with
// to_timestamp in the text).
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "sql/Dialect.h"

namespace db::sqltext {

// --- Imports ---------------------------------------------------------------

// :impId :file :ts :status :user :msgCount :errCount
std::string InsertImport(sql::Dialect dialect);
// :status :impId
std::string UpdateImportStatus(sql::Dialect dialect);
// :status :msgCount :errCount :impId
std::string UpdateImportCounts(sql::Dialect dialect);
// :file; column ENTRIES
std::string CountImportsByFile(sql::Dialect dialect);
// :file; column IMPId
std::string FindImportByFile(sql::Dialect dialect);
// :impId. The form the product accepts: "DELETE tImport.* FROM" (Jet),
// "DELETE FROM" (Oracle, MySQL, SQLite, PostgreSQL), "DELETE tImport FROM"
// (SQL Server, others).
std::string DeleteImport(sql::Dialect dialect);

// --- Messages --------------------------------------------------------------

// :msgId :impId :type :desc :basicHeader :applHeader :userHeader :trailer
// :loadError :errorText :matchKey :refKey :ts
// The text block and the message document follow as long texts.
std::string InsertMessage(sql::Dialect dialect);
// All fifteen columns in the table's order, long texts included:
// :msgId :impId :type :desc :basicHeader :applHeader :userHeader :textBlock
// :trailer :loadError :errorText :matchKey :refKey :xmlText :ts
std::string InsertMessageWithTexts(sql::Dialect dialect);

// --- Validation requests ---------------------------------------------------

// :validationId; column MessageText
std::string GetValidationText(sql::Dialect dialect);
// :code :text :validationId
std::string SetValidationResult(sql::Dialect dialect);

// --- Reading back ----------------------------------------------------------

// The literal of the first (endOfDay false: 00:00:00) or last (23:59:59)
// second of the date's day, as the range queries compare with it.
std::string RangeLiteral(sql::Dialect dialect, const std::tm& date, bool endOfDay);

// The bound value of a "contains" filter: the text between '%' wildcards,
// its own '%', '_' and '!' (and '[' on SQL Server) escaped with '!', so
// that a filter matches what the user typed, character for character.
std::string LikeContains(sql::Dialect dialect, std::string_view fragment);

// Imports stored strictly between the two range literals (RangeLiteral),
// whose file name contains the filter: :file (LikeContains).
std::string SelectImports(sql::Dialect dialect, std::string_view fromLiteral, std::string_view toLiteral);
// Messages of the imports stored strictly between the two range literals,
// ordered by id, at most `limit` rows (100 when below 1; Oracle's ROWNUM form
// gives one row fewer). With a type filter: :type (LikeContains).
std::string SelectMessages(sql::Dialect dialect, std::string_view fromLiteral, std::string_view toLiteral,
                           bool typeFilter, int limit);
// :impId; column NumOfMsg
std::string CountMessages(sql::Dialect dialect);
// :impId. The import's row (without its long texts).
std::string SelectImport(sql::Dialect dialect);
// :impId. The import's messages in file order (MSGSeqNo), with their
// documents.
std::string SelectImportMessages(sql::Dialect dialect);
// :msgId. The stored message by id (its row only).
std::string SelectMessage(sql::Dialect dialect);
// column is MSGTextBlock or MSGXmlText (anything else: empty text); :msgId
std::string SelectMessageText(sql::Dialect dialect, std::string_view column);
// column is IMPXml or IMPOrgFile (anything else: empty text); :impId
std::string SelectImportText(sql::Dialect dialect, std::string_view column);

// The stored message tree, level by level, each ordered by its id.
// :msgId
std::string SelectTopSequences(sql::Dialect dialect);
// :msgId
std::string SelectTopFields(sql::Dialect dialect);
// :seqId
std::string SelectSequenceFields(sql::Dialect dialect);
// :seqId
std::string SelectChildSequences(sql::Dialect dialect);
// :fldId
std::string SelectFieldLines(sql::Dialect dialect);
// :linId
std::string SelectLineAttributes(sql::Dialect dialect);

// --- Message links ---------------------------------------------------------

// :refKey; column MSGId
std::string SelectMessageByRefKey(sql::Dialect dialect);
// :fromId :toId
std::string DeleteReference(sql::Dialect dialect);
// :fromType :fromId :toType :toId
std::string InsertReference(sql::Dialect dialect);
// :msgIdFrom :msgIdTo (the same id twice)
std::string SelectReferences(sql::Dialect dialect);
// :from1 :to1 :from2 :to2 ... for pairCount pairs (at least 1). Keep the
// count moderate: SQL Server takes at most 2100 parameters per statement.
std::string SelectMessagesIn(sql::Dialect dialect, int pairCount);
// The ids of the MTXA5 (xa6 false) or MTXA6 messages with the values:
// :prep :a002 :proc; column VALMSGId
std::string FindLinkedMessages(sql::Dialect dialect, bool xa6);

// --- Rows written with a message -------------------------------------------

// :valId :msgId :msgType :seqKey1 :seqId1 ... :seqKey5 :seqId5 :tag
// :qualifier :lineNumber :attrNumber :type :value :description :fromMsgLine
// :matchType
std::string InsertValue(sql::Dialect dialect);
// :seqId :msgId :parentId :key :name :level :mandatory :shortDesc :longDesc
std::string InsertSequence(sql::Dialect dialect);
// :fldId :msgId :seqId :tag :qualifier :level :shortDesc :longDesc
std::string InsertField(sql::Dialect dialect);
// :linId :fldId :seqnum :value
std::string InsertLine(sql::Dialect dialect);
// :atrId :linId :value :desc :type :orderId :refKey :fromMsgLine
std::string InsertAttribute(sql::Dialect dialect);

}  // namespace db::sqltext
