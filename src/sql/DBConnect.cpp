#include "sql/DBConnect.h"

#include <soci/mysql/soci-mysql.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include "base/AppLog.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SystemEvent.h"
#include "sql/ConnectionStringDetail.h"
#include "sql/SessionState.h"

// The ODBC backend's factory, declared here so that the ODBC headers are not needed.
extern "C" soci::backend_factory const* factory_odbc();

namespace sql {

std::string DescribeError(const std::exception& e) {
  if (const auto* soci = dynamic_cast<const soci::soci_error*>(&e)) return MaskSecrets(soci->get_error_message());
  return MaskSecrets(e.what());
}

namespace {

void LogAboveLevel2(const std::string& text) {
  if (settings::LogLevel() > 2) AppLog::Instance().Write(text);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "";
  return path.substr(0, slash);
}

// Settings the program relies on, made right after the session opens.
void PrepareSession(SessionState& state, int timeoutSeconds, bool readOnly) {
  switch (state.kind) {
    case BackendTarget::Kind::kSqlite: {
      if (readOnly) {
        // Nothing that writes: a read-only file stays as it is (no log file beside it).
        state.session << "PRAGMA cache_size=-131072";
        break;
      }
      // journal_mode answers with a row; reading it also proves the file is a database.
      std::string mode;
      // Larger pages for a new file: message documents fill several 4 KB
      // pages each, and every page is one write. An existing file keeps its size.
      state.session << "PRAGMA page_size=16384";
      state.session << "PRAGMA journal_mode=WAL", soci::into(mode);
      state.session << "PRAGMA foreign_keys=ON";
      // Imports write millions of index entries; the default 2 MB page cache
      // would send most of them through the file system again and again.
      state.session << "PRAGMA cache_size=-131072";
      state.session << "PRAGMA synchronous=NORMAL";
      break;
    }
    case BackendTarget::Kind::kPostgres:
      // Server notices ("table does not exist, skipping") would go to standard error.
      PQsetNoticeProcessor(static_cast<soci::postgresql_session_backend*>(state.session.get_backend())->conn_,
                           [](void*, const char*) {}, nullptr);
      if (timeoutSeconds > 0) state.session << "SET statement_timeout = " + std::to_string(timeoutSeconds * 1000);
      break;
    case BackendTarget::Kind::kMySql:
    case BackendTarget::Kind::kOdbc:
      break;
  }
}

}  // namespace

DBConnect::DBConnect() = default;

DBConnect::~DBConnect() {
  try {
    state_.reset();
  } catch (...) {
  }
}

void DBConnect::Open(const std::string& connectionString) {
  connectionString_ = connectionString;
  const std::string masked = MaskSecrets(connectionString);
  LogAboveLevel2("Open database connection ...");
  LogAboveLevel2("Connection string:" + masked);
  if (IsOpen()) Close();

  auto fail = [&](const std::string& description) {
    ReportSystemEvent(description);
    LogAboveLevel2("Open database connection failed.");
    LogAboveLevel2("Connection string:" + masked);
    THROW_SEXCEPTION("DBConnect::Open(): " + masked + "; " + description);
  };

  std::string error;
  const auto target = detail::Map(connectionString, commandTimeout_, error);
  if (!target) fail(error);
  // A read-only file that is not there is refused before the client library
  // tries: its failed open would also keep the half-made connection.
  if (target->kind == BackendTarget::Kind::kSqlite && target->readOnly &&
      (!platform::FileExists(target->sqlitePath) || platform::IsFolder(target->sqlitePath))) {
    fail("the database file " + target->sqlitePath + " does not exist");
  }
  if (target->kind == BackendTarget::Kind::kSqlite && !target->readOnly) {
    const std::string folder = FolderOf(target->sqlitePath);
    if (!folder.empty() && !platform::IsFolder(folder) && !platform::MakeFolders(folder)) {
      fail("cannot create the folder " + folder + " of the database file");
    }
  }
  auto state = std::make_unique<SessionState>();
  state->kind = target->kind;
  try {
    switch (target->kind) {
      case BackendTarget::Kind::kSqlite: state->session.open(soci::sqlite3, target->connect); break;
      case BackendTarget::Kind::kMySql: state->session.open(soci::mysql, target->connect); break;
      case BackendTarget::Kind::kPostgres: state->session.open(soci::postgresql, target->connect); break;
      case BackendTarget::Kind::kOdbc: state->session.open(*factory_odbc(), target->connect); break;
    }
    PrepareSession(*state, commandTimeout_, target->readOnly);
  } catch (const std::exception& e) {
    const std::string description = DescribeError(e);
    try {
      state.reset();
    } catch (...) {
    }
    fail(description);
  }
  switch (target->kind) {
    case BackendTarget::Kind::kSqlite: sessionDialect_ = Dialect::kSqlite; break;
    case BackendTarget::Kind::kMySql: sessionDialect_ = Dialect::kMySql; break;
    case BackendTarget::Kind::kPostgres: sessionDialect_ = Dialect::kPostgres; break;
    case BackendTarget::Kind::kOdbc: sessionDialect_ = ChooseDialect(connectionString, Dialect::kOther); break;
  }
  info_ = ReadConnectionInfo(connectionString);
  state_ = std::move(state);
}

void DBConnect::Close() {
  if (!state_) return;
  auto state = std::move(state_);
  try {
    state->session.close();
  } catch (const std::exception& e) {
    THROW_SEXCEPTION("DBConnect::Close(): " + MaskSecrets(connectionString_) + "; " + DescribeError(e));
  }
}

bool DBConnect::IsOpen() const { return state_ != nullptr; }

SessionState& DBConnect::State() {
  if (!state_) {
    THROW_SEXCEPTION("DBConnect: the database connection is not open (" + MaskSecrets(connectionString_) + ")");
  }
  return *state_;
}

Transaction::Transaction(DBConnect& connection) : connection_(connection) {
  SessionState& state = connection_.State();
  if (state.transactionDepth > 0) {
    joined_ = true;
    return;
  }
  try {
    state.session.begin();
  } catch (const std::exception& e) {
    THROW_SEXCEPTION("Error in DBSpLink::Call('BEGIN)'; " + DescribeError(e));
  }
  state.transactionDepth = 1;
}

void Transaction::Commit() {
  if (done_) return;
  done_ = true;
  if (joined_) return;
  SessionState& state = connection_.State();
  state.transactionDepth = 0;
  try {
    state.session.commit();
  } catch (const std::exception& e) {
    // A failed COMMIT leaves the transaction open on some servers: end it.
    try {
      state.session.rollback();
    } catch (...) {
    }
    THROW_SEXCEPTION("Error in DBSpLink::Call('COMMIT)'; " + DescribeError(e));
  }
}

Transaction::~Transaction() {
  if (done_ || joined_ || !connection_.IsOpen()) return;
  try {
    SessionState& state = connection_.State();
    state.transactionDepth = 0;
    state.session.rollback();
  } catch (...) {
  }
}

}  // namespace sql
