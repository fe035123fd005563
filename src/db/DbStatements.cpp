#include "db/DbStatements.h"

#include <cstdio>

namespace db::sqltext {
namespace {

using sql::Dialect;

// MariaDB/MySQL: table names as created.
std::string Spelled(Dialect dialect, std::string text) {
  if (dialect != Dialect::kMySql) return text;
  for (const auto& [from, to] : {std::pair<std::string_view, std::string_view>{"tIMPORT.", "tImport."},
                                 std::pair<std::string_view, std::string_view>{"tVALUE ", "tValue "}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

std::string TimeStampParameter(Dialect dialect) {
  return dialect == Dialect::kOracle ? "to_timestamp(:ts, 'YYYY-MM-DD HH24:MI:SS')" : ":ts";
}

constexpr char kLikeEscape[] = " ESCAPE '!'";

}  // namespace

std::string InsertImport(Dialect dialect) {
  return "INSERT INTO tImport (IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount) "
         "VALUES(:impId,:file," +
         TimeStampParameter(dialect) + ",:status,:user,:msgCount,:errCount)";
}

std::string UpdateImportStatus(Dialect dialect) {
  return Spelled(dialect, "UPDATE tImport SET IMPStatus = :status WHERE  tIMPORT.IMPId = :impId");
}

std::string UpdateImportCounts(Dialect dialect) {
  return Spelled(dialect,
                 "UPDATE tImport SET IMPStatus = :status, IMPMsgCount = :msgCount, IMPErrCount = :errCount "
                 "WHERE  tIMPORT.IMPId = :impId");
}

std::string CountImportsByFile(Dialect dialect) {
  return Spelled(dialect, "SELECT COUNT(IMPId) AS ENTRIES FROM tImport WHERE tIMPORT.IMPFilename = :file");
}

std::string FindImportByFile(Dialect dialect) {
  return Spelled(dialect, "SELECT IMPId FROM tImport WHERE  tIMPORT.IMPFilename = :file");
}

std::string DeleteImport(Dialect dialect) {
  switch (dialect) {
    case Dialect::kJet:
      return "DELETE tImport.* FROM tImport WHERE tIMPORT.IMPId = :impId";
    case Dialect::kOracle:
    case Dialect::kMySql:
    case Dialect::kSqlite:
    case Dialect::kPostgres:
      return Spelled(dialect, "DELETE FROM tImport WHERE tIMPORT.IMPId = :impId");
    case Dialect::kSqlServer:
    case Dialect::kOther:
      break;
  }
  return "DELETE tImport FROM tImport WHERE tIMPORT.IMPId = :impId";
}

std::string InsertMessage(Dialect dialect) {
  return "INSERT INTO tMessage (MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock,  MSGApplHeaderBlock, "
         "MSGUserHeaderBlock, MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp) "
         "VALUES(:msgId,:impId,:type,:desc,:basicHeader,:applHeader,:userHeader,:trailer,:loadError,:errorText,"
         ":matchKey,:refKey," +
         TimeStampParameter(dialect) + ")";
}

std::string InsertMessageWithTexts(Dialect dialect) {
  return "INSERT INTO tMessage (MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock, MSGApplHeaderBlock, "
         "MSGUserHeaderBlock, MSGTextBlock, MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, "
         "MSGXmlText, MSGTimeStamp) "
         "VALUES(:msgId,:impId,:type,:desc,:basicHeader,:applHeader,:userHeader,:textBlock,:trailer,:loadError,"
         ":errorText,:matchKey,:refKey,:xmlText," +
         TimeStampParameter(dialect) + ")";
}

std::string GetValidationText(Dialect) {
  return "SELECT MessageText FROM tValidation WHERE ValidationId = :validationId";
}

std::string SetValidationResult(Dialect) {
  return "UPDATE tValidation SET ValidationCode = :code, ValidationText = :text WHERE ValidationId = :validationId";
}

std::string RangeLiteral(Dialect dialect, const std::tm& date, bool endOfDay) {
  char day[64];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d %s", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday,
                endOfDay ? "23:59:59" : "00:00:00");
  switch (dialect) {
    case Dialect::kJet:
      return std::string("#") + day + "#";
    case Dialect::kOracle:
      return std::string("to_timestamp('") + day + "', 'YYYY-MM-DD HH24:MI:SS')";
    default:
      return std::string("'") + day + "'";
  }
}

std::string LikeContains(Dialect dialect, std::string_view fragment) {
  std::string value = "%";
  for (const char c : fragment) {
    if (c == '%' || c == '_' || c == '!' || (c == '[' && dialect == Dialect::kSqlServer)) value += '!';
    value += c;
  }
  value += '%';
  return value;
}

std::string SelectImports(Dialect dialect, std::string_view fromLiteral, std::string_view toLiteral) {
  std::string text =
      "SELECT IMPId,IMPStatus,IMPFilename,IMPTimeStamp,IMPUser,IMPMsgCount,IMPErrCount FROM tImport WHERE "
      "tImport.IMPTimeStamp > ";
  text += fromLiteral;
  text += " AND tImport.IMPTimeStamp < ";
  text += toLiteral;
  text += " AND IMPFilename like :file";
  text += kLikeEscape;
  text += " ORDER BY IMPId";
  return text;
}

std::string SelectMessages(Dialect dialect, std::string_view fromLiteral, std::string_view toLiteral,
                           bool typeFilter, int limit) {
  const std::string n = std::to_string(limit < 1 ? 100 : limit);
  const std::string columns =
      " MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock, MSGApplHeaderBlock, MSGUserHeaderBlock, "
      "MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp, MSGTextBlock, MSGXmlText "
      "FROM tMessage";
  const std::string join = " INNER JOIN tImport ON (tMessage.MSGIMPId = tImport.IMPId) WHERE tImport.IMPTimeStamp > " +
                           std::string(fromLiteral) + " AND tImport.IMPTimeStamp < " + std::string(toLiteral);
  const std::string type = typeFilter ? std::string(" AND MSGType LIKE :type") + kLikeEscape + " " : "";
  switch (dialect) {
    case Dialect::kJet:
      return "SELECT TOP " + n + columns + join + type + " ORDER BY MSGId";
    case Dialect::kOracle:
      return "SELECT " + columns + join + type + " AND ROWNUM < " + n + " ORDER BY MSGId";
    case Dialect::kMySql:
    case Dialect::kSqlite:
    case Dialect::kPostgres:
      return "SELECT " + columns + join + type + " ORDER BY MSGId LIMIT " + n;
    case Dialect::kSqlServer:
    case Dialect::kOther:
      break;
  }
  return "SELECT TOP(" + n + ")" + columns + join + type + " ORDER BY MSGId";
}

std::string CountMessages(Dialect) { return "SELECT count(*) AS NumOfMsg FROM tMessage WHERE MSGIMPId = :impId"; }

std::string SelectImport(Dialect) {
  return "SELECT IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount FROM tImport "
         "WHERE IMPId = :impId";
}

std::string SelectImportMessages(Dialect) {
  return "SELECT MSGId, MSGIMPId, MSGType, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp, "
         "MSGXmlText, MSGSeqNo FROM tMessage WHERE MSGIMPId = :impId ORDER BY MSGSeqNo, MSGId";
}

std::string SelectMessage(Dialect) { return "SELECT * FROM tMessage WHERE MSGId = :msgId"; }

std::string SelectMessageText(Dialect, std::string_view column) {
  if (column != "MSGTextBlock" && column != "MSGXmlText") return {};
  return "SELECT " + std::string(column) + " FROM tMessage WHERE MSGId = :msgId";
}

std::string SelectImportText(Dialect, std::string_view column) {
  if (column != "IMPXml" && column != "IMPOrgFile") return {};
  return "SELECT " + std::string(column) + " FROM tImport WHERE IMPId = :impId";
}

std::string SelectTopSequences(Dialect) {
  return "SELECT * FROM tFldSequence WHERE SEQMSGId = :msgId AND (SEQParentId IS null OR SEQParentId = '') "
         "ORDER BY SEQId";
}

std::string SelectTopFields(Dialect) {
  return "SELECT * FROM tField WHERE FLDMSGId = :msgId AND (FLDSEQId IS null OR FLDSEQId = '') ORDER BY FLDId";
}

std::string SelectSequenceFields(Dialect) { return "SELECT * FROM tField WHERE FLDSEQId = :seqId ORDER BY FLDId"; }

std::string SelectChildSequences(Dialect) {
  return "SELECT * FROM tFldSequence WHERE SEQParentId = :seqId ORDER BY SEQId";
}

std::string SelectFieldLines(Dialect) { return "SELECT * FROM tFldLine WHERE LINFLDId = :fldId ORDER BY LINId"; }

std::string SelectLineAttributes(Dialect) {
  return "SELECT * FROM tFldAttribute WHERE ATRLINId = :linId ORDER BY ATRId";
}

std::string SelectMessageByRefKey(Dialect) { return "SELECT MSGId FROM tMessage WHERE MSGRefKey = :refKey"; }

std::string DeleteReference(Dialect) {
  return "DELETE FROM tMsgRef WHERE REFMsgIdFrom = :fromId AND REFMsgIdTo = :toId";
}

std::string InsertReference(Dialect) {
  return "INSERT INTO tMsgRef (REFMsgTypeFrom, REFMsgIDFrom, REFMsgTypeTo, REFMsgIDTo) "
         "VALUES(:fromType, :fromId, :toType, :toId)";
}

std::string SelectReferences(Dialect) {
  return "SELECT *  FROM tMsgRef WHERE REFMsgIdFrom = :msgIdFrom OR REFMsgIdTo = :msgIdTo";
}

std::string SelectMessagesIn(Dialect, int pairCount) {
  std::string text = "SELECT *  FROM tMessage WHERE MSGId IN (";
  for (int i = 1; i <= (pairCount < 1 ? 1 : pairCount); ++i) {
    if (i > 1) text += ',';
    text += ":from" + std::to_string(i) + ",:to" + std::to_string(i);
  }
  text += ')';
  return text;
}

std::string FindLinkedMessages(Dialect dialect, bool xa6) {
  const std::string type = xa6 ? "'MTXA6'" : "'MTXA5'";
  const std::string asset = xa6 ? "'I001'" : "'H001'";
  return Spelled(dialect, "SELECT DISTINCT VALMSGId FROM tVALUE WHERE VALMsgType = " + type +
                              " AND VALQualifier = 'PREP' AND VALAttrNumber = 1 AND VALValue = :prep" +
                              " AND VALMSGId IN (SELECT DISTINCT VALMSGId FROM tVALUE WHERE VALMsgType = " + type +
                              " AND VALQualifier = " + asset + " AND VALValue = :a002) " +
                              " AND VALMSGId IN (SELECT DISTINCT VALMSGId FROM tVALUE WHERE VALMsgType = " + type +
                              " AND VALQualifier = 'PROC' AND VALValue = :proc) ");
}

std::string InsertValue(Dialect) {
  return "INSERT INTO tValue (VALId, VALMSGId, VALMsgType, VALSeqKeyLevel1, VALSeqId1, VALSeqKeyLevel2, VALSeqId2, "
         "VALSeqKeyLevel3, VALSeqId3, VALSeqKeyLevel4, VALSeqId4, VALSeqKeyLevel5, VALSeqId5, VALTag, VALQualifier, "
         "VALLineNumber, VALAttrNumber, VALType, VALValue, VALDescription, VALFromMsgLine, VALMatchType) "
         "VALUES(:valId,:msgId,:msgType,:seqKey1,:seqId1,:seqKey2,:seqId2,:seqKey3,:seqId3,:seqKey4,:seqId4,"
         ":seqKey5,:seqId5,:tag,:qualifier,:lineNumber,:attrNumber,:type,:value,:description,:fromMsgLine,"
         ":matchType)";
}

std::string InsertSequence(Dialect) {
  return "INSERT INTO tFldSequence (SEQId, SEQMSGId, SEQParentId, SEQKey, SEQName, SEQLevel, SEQMandatory, "
         "SEQShortDesc, SEQLongDesc) "
         "VALUES(:seqId,:msgId,:parentId,:key,:name,:level,:mandatory,:shortDesc,:longDesc)";
}

std::string InsertField(Dialect) {
  return "INSERT INTO tField (FLDId, FLDMSGId, FLDSEQId, FLDTag, FLDQualifier, FLDLevel, FLDShortDesc, FLDLongDesc) "
         "VALUES(:fldId,:msgId,:seqId,:tag,:qualifier,:level,:shortDesc,:longDesc)";
}

std::string InsertLine(Dialect) {
  return "INSERT INTO tFldLine (LINId, LINFLDId, LINSeqnum, LINValue) VALUES(:linId,:fldId,:seqnum,:value)";
}

std::string InsertAttribute(Dialect) {
  return "INSERT INTO tFldAttribute (ATRId, ATRLINId, ATRValue, ATRDesc, ATRType, ATROrderId, ATRRefKey, "
         "ATRFromMsgLine) VALUES(:atrId,:linId,:value,:desc,:type,:orderId,:refKey,:fromMsgLine)";
}

}  // namespace db::sqltext
