// The statements of storing and reading imports, with bound parameters
// (":p1", ":p2", ... in the order each comment gives). Table and column names
// and the shape of each statement are the program's; values never appear in
// the text.
#pragma once

#include <string>
#include <vector>

#include "sql/Dialect.h"

namespace db::stmt {

// tMessage columns as rows are written (the physical order, then MSGSeqNo,
// the message's number in its file, which keeps the file order of an import
// stored in chunks).
const std::vector<std::string>& MessageColumns();
// The 22 columns of tValue.
const std::vector<std::string>& ValueColumns();

// IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount
std::string InsertImport();
// status, id
std::string UpdateImportStatus();
// status, count, errors, id
std::string UpdateImportCounts();
// path -> ENTRIES
std::string CountImportsByFile();
// path -> IMPId
std::string FindImportByFile();
// id; the DELETE form of the dialect
std::string DeleteImport(sql::Dialect dialect);
// id -> MessageText
std::string GetValidationText();
// code, text, id
std::string SetValidationResult();
// reference key -> MSGId
std::string FindReferenceTarget();
// from id, to id
std::string DeleteReference();
// from type, from id, to type, to id
std::string InsertReference();

}  // namespace db::stmt
