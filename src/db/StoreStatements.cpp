#include "db/StoreStatements.h"

namespace db::stmt {

const std::vector<std::string>& MessageColumns() {
  static const std::vector<std::string> columns = {
      "MSGId",         "MSGIMPId",     "MSGType",     "MSGDesc",        "MSGBasicHeaderBlock", "MSGApplHeaderBlock",
      "MSGUserHeaderBlock", "MSGTextBlock", "MSGTrailerBlock", "MSGLoadError", "MSGErrorText", "MSGMatchKey",
      "MSGRefKey",     "MSGXmlText",   "MSGTimeStamp", "MSGSeqNo"};
  return columns;
}

const std::vector<std::string>& ValueColumns() {
  static const std::vector<std::string> columns = {
      "VALId",          "VALMSGId",  "VALMsgType",      "VALSeqKeyLevel1", "VALSeqId1",     "VALSeqKeyLevel2",
      "VALSeqId2",      "VALSeqKeyLevel3", "VALSeqId3", "VALSeqKeyLevel4", "VALSeqId4",     "VALSeqKeyLevel5",
      "VALSeqId5",      "VALTag",    "VALQualifier",    "VALLineNumber",   "VALAttrNumber", "VALType",
      "VALValue",       "VALDescription", "VALFromMsgLine", "VALMatchType"};
  return columns;
}

std::string InsertImport() {
  return "INSERT INTO tImport (IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount) "
         "VALUES(:p1, :p2, :p3, :p4, :p5, :p6, :p7)";
}

std::string UpdateImportStatus() { return "UPDATE tImport SET IMPStatus = :p1 WHERE  tImport.IMPId = :p2"; }

std::string UpdateImportCounts() {
  return "UPDATE tImport SET IMPStatus = :p1, IMPMsgCount = :p2, IMPErrCount = :p3 WHERE  tImport.IMPId = :p4";
}

std::string CountImportsByFile() {
  return "SELECT COUNT(IMPId) AS ENTRIES FROM tImport WHERE tImport.IMPFilename = :p1";
}

std::string FindImportByFile() { return "SELECT IMPId FROM tImport WHERE  tImport.IMPFilename = :p1"; }

std::string DeleteImport(sql::Dialect dialect) {
  switch (dialect) {
    case sql::Dialect::kJet:
      return "DELETE tImport.* FROM tImport WHERE tImport.IMPId = :p1";
    case sql::Dialect::kOracle:
    case sql::Dialect::kMySql:
    case sql::Dialect::kSqlite:
    case sql::Dialect::kPostgres:
      return "DELETE FROM tImport WHERE tImport.IMPId = :p1";
    default:
      return "DELETE tImport FROM tImport WHERE tImport.IMPId = :p1";
  }
}

std::string GetValidationText() { return "SELECT MessageText FROM tValidation WHERE ValidationId = :p1"; }

std::string SetValidationResult() {
  return "UPDATE tValidation SET ValidationCode = :p1, ValidationText = :p2 WHERE ValidationId = :p3";
}

std::string FindReferenceTarget() { return "SELECT MSGId FROM tMessage WHERE MSGRefKey = :p1"; }

std::string DeleteReference() { return "DELETE FROM tMsgRef WHERE REFMsgIdFrom = :p1 AND REFMsgIdTo = :p2"; }

std::string InsertReference() {
  return "INSERT INTO tMsgRef (REFMsgTypeFrom, REFMsgIDFrom, REFMsgTypeTo, REFMsgIDTo) VALUES(:p1, :p2, :p3, :p4)";
}

}  // namespace db::stmt
