#include "sql/Dialect.h"

#include <cstdio>

namespace sql {

Dialect ChooseDialect(const std::string& connectionString, Dialect previous) {
  static constexpr struct {
    const char* marker;
    Dialect dialect;
  } kMarkers[] = {
      {"Microsoft.Jet", Dialect::kJet}, {"Oracle", Dialect::kOracle}, {"MySQL", Dialect::kMySql},
      {"sqloledb", Dialect::kSqlServer}, {"SQLite", Dialect::kSqlite}, {"PostgreSQL", Dialect::kPostgres},
  };
  Dialect chosen = previous;
  for (const auto& m : kMarkers) {
    if (connectionString.find(m.marker) != std::string::npos) chosen = m.dialect;
  }
  return chosen;
}

const char* DialectName(Dialect d) {
  switch (d) {
    case Dialect::kJet: return "Jet";
    case Dialect::kSqlite: return "SQLite";
    case Dialect::kSqlServer: return "SQL Server";
    case Dialect::kOracle: return "Oracle";
    case Dialect::kMySql: return "MySQL";
    case Dialect::kOther: return "other";
    case Dialect::kPostgres: return "PostgreSQL";
  }
  return "other";
}

namespace {

std::string Format(const char* pattern, const std::tm& t, int hour, int minute, int second) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, hour, minute, second);
  return buffer;
}

// One literal of a moment in the forms of the dialects.
std::string Literal(Dialect d, const std::tm& t, int hour, int minute, int second) {
  switch (d) {
    case Dialect::kJet: return Format("#%04d-%02d-%02d %02d:%02d:%02d#", t, hour, minute, second);
    case Dialect::kOracle:
      return Format("to_timestamp('%04d-%02d-%02d %02d:%02d:%02d', 'YYYY-MM-DD HH24:MI:SS')", t, hour, minute, second);
    default: return Format("'%04d-%02d-%02d %02d:%02d:%02d'", t, hour, minute, second);
  }
}

}  // namespace

std::string TimeStampLiteral(Dialect d, const std::tm& local) {
  if (d == Dialect::kOther) return "";
  if (d == Dialect::kJet) return Literal(d, local, 0, 0, 0);
  return Literal(d, local, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string TimeStampLiteral(Dialect d, std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  return TimeStampLiteral(d, local);
}

std::string DateRangeFromLiteral(Dialect d, const std::tm& fromDay) { return Literal(d, fromDay, 0, 0, 0); }

std::string DateRangeToLiteral(Dialect d, const std::tm& toDay) { return Literal(d, toDay, 23, 59, 59); }

}  // namespace sql
