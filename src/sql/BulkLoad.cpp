/*
 * Loads rows pulled from a RowProvider into one table, choosing a method by the session's backend
 * kind. PostgreSQL uses COPY FROM STDIN, MySQL a LOAD DATA LOCAL INFILE of a temporary file,
 * SQLite a prepared statement stepped per row, and ODBC a generic prepared INSERT. BulkLoad checks
 * the table and column names, opens a Transaction on the connection, dispatches, and commits only
 * after the chosen loader returns. Each loader clears and refills one reused row vector, rejects a
 * row whose value count differs from the column count, and counts the rows itself. The COPY and
 * LOAD DATA paths turn rows into a text buffer through the field encoders and hand it on in chunks
 * of about a megabyte.
 */
#include "sql/BulkLoad.h"

#include <soci/mysql/soci-mysql.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <unistd.h>

#include <cstdio>

#include "base/SException.h"
#include "base/TempFiles.h"
#include "sql/DBConnect.h"
#include "sql/DBSpLink.h"
#include "sql/SessionState.h"

namespace sql {

namespace {

// A buffer is handed on once it reaches 1 MiB (1048576 bytes), so it holds at most that plus one
// row; the extra 64 KiB reserved with it lets a row of that size finish a chunk without the string
// regrowing.
constexpr std::size_t kFlushBytes = 1 << 20;

[[noreturn]] void ThrowLoadError(const std::string& statement, const std::string& description, const std::string& module,
                                 int line) {
  // The description goes through MaskSecrets because a client library's error text can repeat a
  // connection string with its password.
  throw SException("Error in DBSpLink::Call('" + statement + ")'; " + MaskSecrets(description), module, line);
}
#define THROW_LOAD_ERROR(statement, description) ThrowLoadError((statement), (description), QV_MODULE, __LINE__)

// Client library messages end in a newline; trimming keeps the exception text on one line.
std::string TrimLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

void AppendNumber(std::string& out, std::int64_t n) {
  // 24 bytes hold the longest int64 text, "-9223372036854775808" (20 characters), plus the
  // terminating NUL.
  char buffer[24];
  const int length = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(n));
  out.append(buffer, static_cast<std::size_t>(length));
}

// `index` is the zero-based count of rows already accepted, so the message is one-based: a third
// row with two values for three columns reports "row 3 has 2 values for 3 columns".
void CheckRow(const std::string& statement, const std::vector<Value>& row, std::size_t columns, std::int64_t index) {
  if (row.size() != columns) {
    THROW_LOAD_ERROR(statement, "row " + std::to_string(index + 1) + " has " + std::to_string(row.size()) +
                                    " values for " + std::to_string(columns) + " columns");
  }
}

std::string ColumnList(const std::vector<std::string>& columns) {
  std::string list;
  // Columns {"id", "name"} give "id, name".
  for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c;
  return list;
}

// PostgreSQL: COPY ... FROM STDIN on the session's own connection.
std::int64_t CopyIn(SessionState& session, const std::string& table, const std::vector<std::string>& columns,
                    const RowProvider& next) {
  // Takes libpq's connection from the soci session so COPY runs on the same connection, and so
  // inside the same transaction, as the rest of the session.
  PGconn* conn = static_cast<soci::postgresql_session_backend*>(session.session.get_backend())->conn_;
  const std::string statement = "COPY " + table + " (" + ColumnList(columns) + ") FROM STDIN";
  // Prefers the primary field of the server's diagnostic, which is one line, and falls back to the
  // connection's error text when there is no result or no such field.
  auto primaryMessage = [](PGresult* r, PGconn* c) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return TrimLineEnd(primary ? primary : PQerrorMessage(c));
  };
  PGresult* started = PQexec(conn, statement.c_str());
  // Any status other than COPY_IN means the server refused the statement (an unknown table or
  // column, say) and the connection is not in copy mode.
  if (PQresultStatus(started) != PGRES_COPY_IN) {
    const std::string message = primaryMessage(started, conn);
    PQclear(started);
    THROW_LOAD_ERROR(statement, message);
  }
  PQclear(started);

  // Ends the copy: with an error text it is abandoned (nothing of it stays).
  auto finish = [&](const char* abandon) -> std::string {
    std::string message;
    // A failed end of copy keeps the connection's error as the message; the results are still
    // drained below so the connection leaves copy mode.
    if (PQputCopyEnd(conn, abandon) != 1) message = TrimLineEnd(PQerrorMessage(conn));
    std::int64_t loaded = -1;
    // PQgetResult must be called until it returns null before the connection takes another
    // command; the first failed result supplies the message unless one is already set.
    while (PGresult* r = PQgetResult(conn)) {
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        if (message.empty()) message = primaryMessage(r, conn);
      } else {
        // PQcmdTuples gives the count from the command tag: "5000" for "COPY 5000".
        loaded = std::atoll(PQcmdTuples(r));
      }
      PQclear(r);
    }
    if (message.empty() && loaded < 0) message = "no result";
    // Success comes back as "ok:" plus the count, e.g. "ok:5000"; any other text is an error
    // message, and "no result" when there was neither an error nor a COMMAND_OK result.
    return message.empty() ? "ok:" + std::to_string(loaded) : message;
  };

  std::string buffer;
  buffer.reserve(kFlushBytes + 65536);
  std::vector<Value> row;
  std::int64_t rows = 0;
  try {
    for (;;) {
      row.clear();
      if (!next(row)) break;
      CheckRow(statement, row, columns.size(), rows);
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) buffer += '\t';
        AppendCopyField(buffer, row[i]);
      }
      buffer += '\n';
      ++rows;
      if (buffer.size() >= kFlushBytes) {
        // The size check runs only after a row's newline, so every chunk sent holds whole lines.
        if (PQputCopyData(conn, buffer.data(), static_cast<int>(buffer.size())) != 1) {
          THROW_LOAD_ERROR(statement, TrimLineEnd(PQerrorMessage(conn)));
        }
        buffer.clear();
      }
    }
    // Sends what stayed below the flush size; with no rows nothing is sent and the COPY ends
    // empty.
    if (!buffer.empty() && PQputCopyData(conn, buffer.data(), static_cast<int>(buffer.size())) != 1) {
      THROW_LOAD_ERROR(statement, TrimLineEnd(PQerrorMessage(conn)));
    }
  } catch (...) {
    // Whether the provider, a row check or a send failed, the copy is ended with an error text so
    // the server discards all of it and the connection leaves copy mode before the exception goes
    // on.
    finish("load abandoned");
    throw;
  }
  const std::string result = finish(nullptr);
  // The count returned is the rows sent, not the server's count parsed in finish.
  if (result.rfind("ok:", 0) != 0) THROW_LOAD_ERROR(statement, result);
  return rows;
}

// A temporary file that is removed however the load ends.
struct TempFile {
  std::string path;
  std::FILE* file = nullptr;
  // Closes the file if it is still open, then unlinks it, on success and on every exception;
  // LoadData sets `file` to null after its own fclose so the file is not closed twice.
  ~TempFile() {
    if (file) std::fclose(file);
    if (!path.empty()) ::unlink(path.c_str());
  }
};

// Quotes the temporary path as a MySQL string literal, putting a backslash before each backslash
// or single quote so they stay part of the path.
std::string MySqlStringLiteral(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// MariaDB/MySQL: LOAD DATA LOCAL INFILE of a file written here.
std::int64_t LoadData(SessionState& session, const std::string& table, const std::vector<std::string>& columns,
                      const RowProvider& next) {
  MYSQL* conn = static_cast<soci::mysql_session_backend*>(session.session.get_backend())->conn_;
  // The text used in error messages leaves out the temporary path.
  const std::string shown = "LOAD DATA LOCAL INFILE ... INTO TABLE " + table + " (" + ColumnList(columns) + ")";
  TempFile temp;
  temp.path = tempfiles::MakeTempFile("qvload");
  if (temp.path.empty()) THROW_LOAD_ERROR(shown, "cannot make a temporary file for the load");
  temp.file = std::fopen(temp.path.c_str(), "wb");
  if (!temp.file) THROW_LOAD_ERROR(shown, "cannot open the temporary file " + temp.path);

  std::string buffer;
  buffer.reserve(kFlushBytes + 65536);
  std::vector<Value> row;
  std::int64_t rows = 0;
  auto flush = [&] {
    // A short fwrite means a full disk or a write error; the load stops before the server sees a
    // partial file.
    if (!buffer.empty() && std::fwrite(buffer.data(), 1, buffer.size(), temp.file) != buffer.size()) {
      THROW_LOAD_ERROR(shown, "cannot write the temporary file " + temp.path);
    }
    buffer.clear();
  };
  for (;;) {
    row.clear();
    if (!next(row)) break;
    CheckRow(shown, row, columns.size(), rows);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) buffer += '\t';
      AppendLoadDataField(buffer, row[i]);
    }
    buffer += '\n';
    ++rows;
    if (buffer.size() >= kFlushBytes) flush();
  }
  flush();
  // fclose flushes stdio's own buffer, so a write error may first show here; the file must be
  // closed before the server reads it.
  const bool closed = std::fclose(temp.file) == 0;
  temp.file = nullptr;
  if (!closed) THROW_LOAD_ERROR(shown, "cannot write the temporary file " + temp.path);
  // An empty load runs no statement; TempFile still removes the empty file.
  if (rows == 0) return 0;

  // These clauses match AppendLoadDataField: fields split by tab, lines by newline, and backslash
  // as escape so \N reads as NULL; latin1 is also the charset the connection text from
  // ConnectionString sets for MySQL.
  const std::string statement = "LOAD DATA LOCAL INFILE " + MySqlStringLiteral(temp.path) + " INTO TABLE " + table +
                                " CHARACTER SET latin1 FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\'"
                                " LINES TERMINATED BY '\\n' (" +
                                ColumnList(columns) + ")";
  if (mysql_real_query(conn, statement.data(), statement.size()) != 0) THROW_LOAD_ERROR(shown, mysql_error(conn));
  // Affected rows counts what the server stored; comparing it with the rows written catches rows
  // it skipped.
  const auto loaded = static_cast<std::int64_t>(mysql_affected_rows(conn));
  const unsigned warnings = mysql_warning_count(conn);
  if (warnings > 0 || loaded != rows) {
    // With LOCAL the server turns bad or duplicate rows into warnings and
    // goes on; here that fails the load (the transaction is rolled back).
    std::string first = "the server loaded " + std::to_string(loaded) + " of " + std::to_string(rows) + " rows";
    // Only the first warning is fetched, and its third column, the message text, is added; if the
    // query fails, the count text alone is thrown.
    if (mysql_query(conn, "SHOW WARNINGS LIMIT 1") == 0) {
      if (MYSQL_RES* result = mysql_store_result(conn)) {
        if (MYSQL_ROW r = mysql_fetch_row(result); r && mysql_num_fields(result) >= 3 && r[2]) {
          first += "; " + std::string(r[2]);
        }
        mysql_free_result(result);
      }
    }
    THROW_LOAD_ERROR(shown, first);
  }
  return rows;
}

// SQLite: one statement prepared through the library itself, the values
// bound where they lie (no copy), run per row. The general runner costs
// several microseconds a row, and imports write millions of value rows.
std::int64_t SqliteInserts(SessionState& session, const std::string& table, const std::vector<std::string>& columns,
                           const RowProvider& next) {
  using namespace sqlite_api;  // where the client library's header puts the sqlite3 interface
  // The raw sqlite3 handle of the soci session, so the statement runs in the session's
  // transaction.
  sqlite3* db = static_cast<soci::sqlite3_session_backend*>(session.session.get_backend())->conn_;
  std::string placeholders;
  // Three columns give "?, ?, ?".
  for (std::size_t i = 0; i < columns.size(); ++i) placeholders += i ? ", ?" : "?";
  const std::string statement = "INSERT INTO " + table + " (" + ColumnList(columns) + ") VALUES (" + placeholders + ")";
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, statement.c_str(), static_cast<int>(statement.size()), &insert, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    // sqlite3_finalize accepts the null handle a failed prepare leaves.
    sqlite3_finalize(insert);
    THROW_SEXCEPTION("Error in DBSpLink::Call('" + statement + ")'; " + message);
  }
  // Once prepare has succeeded, the guard finalizes the statement on every exit, by return or by
  // throw.
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{insert};
  std::vector<Value> row;
  std::int64_t rows = 0;
  for (;;) {
    row.clear();
    if (!next(row)) break;
    CheckRow(statement, row, columns.size(), rows);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int at = static_cast<int>(i) + 1;
      const Value& v = row[i];
      int rc = SQLITE_OK;
      switch (v.kind()) {
        case Value::Kind::kNull: rc = sqlite3_bind_null(insert, at); break;
        case Value::Kind::kInt: rc = sqlite3_bind_int64(insert, at, v.number()); break;
        case Value::Kind::kText:
          // SQLITE_STATIC makes SQLite read the text in place without a copy; that holds because
          // the provider keeps its views valid until its next call, and the statement is stepped
          // and reset before that call.
          rc = sqlite3_bind_text(insert, at, v.text().data(), static_cast<int>(v.text().size()), SQLITE_STATIC);
          break;
      }
      if (rc != SQLITE_OK) THROW_SEXCEPTION("Error in DBSpLink::Call('" + statement + ")'; " + sqlite3_errmsg(db));
    }
    // An INSERT is complete only with SQLITE_DONE; any other code, such as a constraint failure or
    // a busy database, fails the load.
    const int rc = sqlite3_step(insert);
    if (rc != SQLITE_DONE) {
      const std::string message = sqlite3_errmsg(db);
      // The failed step is reset before the guard finalizes the statement.
      sqlite3_reset(insert);
      THROW_SEXCEPTION("Error in DBSpLink::Call('" + statement + ")'; " + message);
    }
    // Reset keeps the bindings, but every column is bound again for each row, since CheckRow
    // ensures a value for each.
    sqlite3_reset(insert);
    ++rows;
  }
  return rows;
}

}  // namespace

// ODBC, and every connection without bulk loading: one prepared INSERT run per row.
std::int64_t InsertEachRow(DBConnect& connection, const std::string& table, const std::vector<std::string>& columns,
                     const RowProvider& next) {
  std::string placeholders;
  // Named placeholders numbered from one: two columns give ":p1, :p2".
  for (std::size_t i = 0; i < columns.size(); ++i) placeholders += (i ? ", :p" : ":p") + std::to_string(i + 1);
  const std::string statement = "INSERT INTO " + table + " (" + ColumnList(columns) + ") VALUES (" + placeholders + ")";
  PreparedStatement insert(connection, statement);
  std::vector<Value> row;
  std::int64_t rows = 0;
  for (;;) {
    row.clear();
    if (!next(row)) break;
    CheckRow(statement, row, columns.size(), rows);
    insert.SetAll(row);
    insert.Run();
    ++rows;
  }
  return rows;
}

// Names are pasted into SQL unquoted, so only ASCII letters, digits and '_' pass, never starting
// with a digit: "order_2" passes, while "2nd", "my-table" and an empty name fail.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// In COPY text format a tab separates fields and a newline ends a row, so backslash, tab, newline
// and carriage return inside a value become two-character escapes and \N marks NULL; integers need
// none. A value a<TAB>b is written as a\tb.
void AppendCopyField(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kNull: out += "\\N"; return;
    case Value::Kind::kInt: AppendNumber(out, value.number()); return;
    case Value::Kind::kText: break;
  }
  for (char c : value.text()) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
}

// The same escapes as AppendCopyField, plus NUL written as \0.
void AppendLoadDataField(std::string& out, const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kNull: out += "\\N"; return;
    case Value::Kind::kInt: AppendNumber(out, value.number()); return;
    case Value::Kind::kText: break;
  }
  for (char c : value.text()) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c; break;
    }
  }
}

std::int64_t BulkLoad(DBConnect& connection, const std::string& table, const std::vector<std::string>& columns,
                      const RowProvider& next) {
  // Names are checked before any transaction starts, so a bad name touches nothing.
  if (!IsPlainIdentifier(table)) THROW_SEXCEPTION("Bulk load: not a table name: '" + table + "'");
  if (columns.empty()) THROW_SEXCEPTION("Bulk load into " + table + ": no columns");
  for (const auto& c : columns) {
    if (!IsPlainIdentifier(c)) THROW_SEXCEPTION("Bulk load into " + table + ": not a column name: '" + c + "'");
  }
  SessionState& session = connection.State();
  // The Transaction wraps every loader; if a loader throws, Commit is never reached.
  Transaction transaction(connection);
  std::int64_t rows = 0;
  switch (session.kind) {
    case BackendTarget::Kind::kPostgres: rows = CopyIn(session, table, columns, next); break;
    case BackendTarget::Kind::kMySql: rows = LoadData(session, table, columns, next); break;
    case BackendTarget::Kind::kSqlite: rows = SqliteInserts(session, table, columns, next); break;
    case BackendTarget::Kind::kOdbc: rows = InsertEachRow(connection, table, columns, next); break;
  }
  // Committed only after the loader has returned its count.
  transaction.Commit();
  return rows;
}

}  // namespace sql
