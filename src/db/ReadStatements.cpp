/*
 * Builds the SQL text of the read-back queries. User values reach the database only as bound :pN
 * parameters. Date literals and the row limit are spliced into the text, and the row-limit syntax
 * is chosen per dialect.
 */
#include "db/ReadStatements.h"

namespace db::read {
namespace {

constexpr const char* kMessageColumns =
    " MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock, MSGApplHeaderBlock, MSGUserHeaderBlock, "
    "MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp, MSGTextBlock, MSGXmlText "
    "FROM tMessage";

}  // namespace

// Each %, _ or ! gets a ! in front, then the whole is wrapped in %. For example, 50%_a becomes
// %50!%!_a%, and an empty fragment gives %%, which matches any text.
std::string ContainsPattern(const std::string& fragment) {
  std::string pattern = "%";
  for (char c : fragment) {
    if (c == '%' || c == '_' || c == '!') pattern += '!';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

// Both time bounds are exclusive: an import stamped exactly at fromLiteral or toLiteral is left
// out.
std::string SelectImports(const std::string& fromLiteral, const std::string& toLiteral) {
  return "SELECT IMPId,IMPStatus,IMPFilename,IMPTimeStamp,IMPUser,IMPMsgCount,IMPErrCount FROM tImport WHERE "
         "tImport.IMPTimeStamp > " +
         fromLiteral + " AND tImport.IMPTimeStamp < " + toLiteral +
         " AND IMPFilename LIKE :p1 ESCAPE '!' ORDER BY IMPId";
}

// typed adds the MSGType filter as :p1; without it the statement has no parameters.
// kMessageColumns starts with a space, so it can follow TOP n directly. Jet takes TOP n and Oracle
// a ROWNUM condition. MySQL, SQLite and PostgreSQL take LIMIT n after the ORDER BY, and every
// other dialect takes TOP(n).
std::string SelectMessages(sql::Dialect dialect, const std::string& fromLiteral, const std::string& toLiteral,
                           bool typed, int limit) {
  const std::string join = " INNER JOIN tImport ON (tMessage.MSGIMPId = tImport.IMPId) WHERE tImport.IMPTimeStamp > " +
                           fromLiteral + " AND tImport.IMPTimeStamp < " + toLiteral;
  const std::string type = typed ? " AND MSGType LIKE :p1 ESCAPE '!' " : "";
  const std::string n = std::to_string(limit);
  switch (dialect) {
    case sql::Dialect::kJet:
      return "SELECT TOP " + n + kMessageColumns + join + type + " ORDER BY MSGId";
    case sql::Dialect::kOracle:
      return std::string("SELECT ") + kMessageColumns + join + type + " AND ROWNUM < " + n + " ORDER BY MSGId";
    case sql::Dialect::kMySql:
    case sql::Dialect::kSqlite:
    case sql::Dialect::kPostgres:
      return std::string("SELECT ") + kMessageColumns + join + type + " ORDER BY MSGId LIMIT " + n;
    default:
      return "SELECT TOP(" + n + ")" + kMessageColumns + join + type + " ORDER BY MSGId";
  }
}

std::string CountMessages() { return "SELECT count(*) AS NumOfMsg FROM tMessage WHERE MSGIMPId = :p1"; }

std::string SelectImport() {
  return "SELECT IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount FROM tImport "
         "WHERE IMPId = :p1";
}

std::string SelectImportMessages() {
  return "SELECT MSGId, MSGIMPId, MSGType, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp, "
         "MSGXmlText, MSGSeqNo FROM tMessage WHERE MSGIMPId = :p1 ORDER BY MSGSeqNo, MSGId";
}

std::string SelectMessage() { return "SELECT * FROM tMessage WHERE MSGId = :p1"; }

std::string SelectLinks() { return "SELECT *  FROM tMsgRef WHERE REFMsgIdFrom = :p1 OR REFMsgIdTo = :p2"; }

// Returns the ids of messages of type :p1 whose PREP attribute 1 equals :p2. Each must also hold
// :p5 under qualifier :p4 (type :p3) and a PROC value :p7 (type :p6), so the type is bound three
// times.
std::string FindLinkedValues() {
  return "SELECT DISTINCT VALMSGId FROM tValue WHERE VALMsgType = :p1 AND VALQualifier = 'PREP' AND "
         "VALAttrNumber = 1 AND VALValue = :p2"
         " AND VALMSGId IN (SELECT DISTINCT VALMSGId FROM tValue WHERE VALMsgType = :p3 AND VALQualifier = :p4 "
         "AND VALValue = :p5) "
         " AND VALMSGId IN (SELECT DISTINCT VALMSGId FROM tValue WHERE VALMsgType = :p6 AND VALQualifier = 'PROC' "
         "AND VALValue = :p7) ";
}

}  // namespace db::read
