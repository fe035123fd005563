#include "db/SchemaScripts.h"

// Defined in the source that the build generates from the scripts.
namespace db::schemadata {
extern const std::string_view sqlite;
extern const std::string_view mariadb;
extern const std::string_view postgresql;
extern const std::string_view sqlserver;
extern const std::string_view oracle;
}  // namespace db::schemadata

namespace db {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

void Finish(std::string& statement, std::vector<std::string>& out) {
  std::size_t begin = 0;
  std::size_t end = statement.size();
  while (begin < end && IsBlank(statement[begin])) ++begin;
  while (end > begin && IsBlank(statement[end - 1])) --end;
  if (end > begin) out.push_back(statement.substr(begin, end - begin));
  statement.clear();
}

}  // namespace

std::string_view SchemaScript(sql::Dialect dialect) {
  switch (dialect) {
    case sql::Dialect::kSqlite:
      return schemadata::sqlite;
    case sql::Dialect::kMySql:
      return schemadata::mariadb;
    case sql::Dialect::kPostgres:
      return schemadata::postgresql;
    case sql::Dialect::kSqlServer:
      return schemadata::sqlserver;
    case sql::Dialect::kOracle:
      return schemadata::oracle;
    case sql::Dialect::kJet:
    case sql::Dialect::kOther:
      break;
  }
  return {};
}

std::vector<std::string> SplitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  std::size_t i = 0;
  const std::size_t n = script.size();
  while (i < n) {
    const char c = script[i];
    if (c == '-' && i + 1 < n && script[i + 1] == '-') {
      // To the end of the line; the line end stays as a separator.
      while (i < n && script[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      const std::size_t close = script.find("*/", i + 2);
      i = close == std::string_view::npos ? n : close + 2;
      current += ' ';  // keeps the words on either side apart
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      // A doubled quote inside closes and reopens: the text is copied alike.
      const std::size_t close = script.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? n : close + 1;
      current.append(script.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == ';') {
      Finish(current, statements);
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  Finish(current, statements);
  return statements;
}

}  // namespace db
