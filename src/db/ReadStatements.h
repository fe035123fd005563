// The statements that read imports and messages back, with bound parameters
// (":p1", ":p2", ... in the order each comment gives). Date-range literals and
// row limits are made by the program, never by a user, and go into the text.
#pragma once

#include <string>

#include "sql/Dialect.h"

namespace db::read {

// A LIKE pattern that finds the fragment anywhere, with "%", "_" and the
// escape character "!" of the fragment taken literally (statements say
// ESCAPE '!').
std::string ContainsPattern(const std::string& fragment);

// file name pattern
std::string SelectImports(const std::string& fromLiteral, const std::string& toLiteral);
// [type pattern]; TOP n, TOP(n), LIMIT n or ROWNUM < n by dialect
std::string SelectMessages(sql::Dialect dialect, const std::string& fromLiteral, const std::string& toLiteral,
                           bool typed, int limit);
// import id -> NumOfMsg
std::string CountMessages();
// import id -> the import row
std::string SelectImport();
// import id -> the message rows in file order
std::string SelectImportMessages();
// message id -> the message row
std::string SelectMessage();
// id, id -> tMsgRef rows
std::string SelectLinks();
// type, PREP, type, asset qualifier, A002, type, PROC -> VALMSGId
std::string FindLinkedValues();

}  // namespace db::read
