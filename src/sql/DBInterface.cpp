/*
 * Keeps one process-wide DBInterface in a function-local static slot, built on the first
 * GetInstance from the settings store, and wraps a DBConnect with connect and reconnect handling
 * and dialect choice. Connect calls ConnectOrThrow and turns its SException into lastError_ and a
 * warning box. Every query goes through Connection(), which throws while the object is not
 * connected. TableExists and the long-text helpers run their statements through DBSpLink, checking
 * table and column names first because those are pasted into the SQL text.
 */
#include "sql/DBInterface.h"

#include <memory>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "sql/DBSpLink.h"

namespace sql {

namespace {

// Created empty on first call; ResetInstanceForTest clears it, so the next GetInstance builds and
// connects a new object.
std::unique_ptr<DBInterface>& Slot() {
  static std::unique_ptr<DBInterface> instance;
  return instance;
}

// Strips spaces, tabs, CR and LF from the end only: "x\r\n" gives "x", and an all-blank setting
// gives "", which GetInstance treats as no connection string.
std::string TrimTrailing(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// An empty setting gives 600; otherwise atoi reads the leading number, so "30s" gives 30 and text
// without leading digits gives 0.
int TimeoutFromSettings() {
  const std::string text = settings::DatabaseTimeout();
  if (text.empty()) return DBConnect::kDefaultTimeoutSeconds;
  return std::atoi(text.c_str());
}

// Table and column names are concatenated into the statement rather than bound, so each must pass
// IsPlainIdentifier.
void CheckIdentifier(const std::string& name) {
  if (!IsPlainIdentifier(name)) THROW_SEXCEPTION("Not a table or column name: '" + name + "'");
}

}  // namespace

DBInterface& DBInterface::GetInstance() {
  auto& slot = Slot();
  if (!slot) {
    auto db = std::make_unique<DBInterface>();
    // Set before Connect so that ConnectOrThrow already reads DatabaseTimeout from the settings.
    db->fromSettings_ = true;
    db->bulkInsert_ = settings::UserBulkInsert();
    db->checkConstraints_ = settings::CheckConstraints();
    std::string connectionString = TrimTrailing(settings::ConnectionString());
    if (connectionString.empty()) {
      connectionString = DefaultConnectionString(platform::DataFolder());
      // The default is written back so that the store holds the string actually in use.
      SettingsStore::Instance().SetString(settings::kSectionDatabase, settings::kConnectionString, connectionString);
    }
    // Stored before connecting: a failed connect still leaves the object in the slot, and later
    // GetInstance calls return it unconnected rather than trying again.
    slot = std::move(db);
    slot->Connect(connectionString);
  }
  return *slot;
}

void DBInterface::ResetInstanceForTest() { Slot().reset(); }

DBInterface::DBInterface() = default;

DBInterface::DBInterface(const std::string& connectionString, int timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  Connect(connectionString);
}

DBInterface::~DBInterface() = default;

bool DBInterface::Connect(const std::string& connectionString) {
  try {
    ConnectOrThrow(connectionString);
    return true;
  } catch (const SException& e) {
    lastError_ = e.Message();
    ShowWarning(e.Message());
    return false;
  }
}

void DBInterface::ConnectOrThrow(const std::string& connectionString) {
  // Only the process-wide object rereads the timeout, so a changed setting takes effect at its
  // next Connect or Reconnect.
  if (fromSettings_) timeoutSeconds_ = TimeoutFromSettings();
  if (connected_) {
    // Cleared before closing, so that if Open below throws the object reports not connected.
    connected_ = false;
    try {
      connection_.Close();
    } catch (const SException&) {
      // Logged by the exception; the new connection replaces it anyway.
    }
  }
  connectionString_ = connectionString;
  // A Jet string switches bulk insert off; nothing in this method switches it back on for a later
  // string.
  if (connectionString.find("Microsoft.Jet") != std::string::npos) bulkInsert_ = false;
  lastError_.clear();
  connection_.SetCommandTimeout(timeoutSeconds_);
  // Throws SException on failure; connected_ then stays false and the dialect lines below are not
  // reached.
  connection_.Open(connectionString);
  connected_ = true;
  // The current dialect is handed in as the fallback for strings ChooseDialect cannot place.
  dialect_ = ChooseDialect(connectionString, dialect_);
  if (connectionString.find("sqloledb") != std::string::npos && !versionLogged_) {
    versionLogged_ = true;
    std::string info = "not available";
    try {
      DBSpLink link(connection_);
      link.Call("SELECT @@version AS Version");
      if (link.Next()) {
        const std::string version = link.Text("Version");
        // Only the text before the first line feed is logged; an answer without a line feed leaves
        // "not available".
        const std::size_t lf = version.find('\n');
        if (lf != std::string::npos) info = version.substr(0, lf);
      }
    } catch (const SException&) {
    }
    AppLog::Instance().Write("Database brand and version info: " + info);
  }
}

// Uses the last string passed to Connect, which is stored even when that open failed.
bool DBInterface::Reconnect() { return Connect(connectionString_); }

void DBInterface::SetBulkInsert(bool on) {
  bulkInsert_ = on && connectionString_.find("Microsoft.Jet") == std::string::npos;
}

DBConnect& DBInterface::Connection() {
  if (!connected_) {
    // The masked string and, when there is one, the last open error go into the message.
    THROW_SEXCEPTION("No database connection (" + MaskSecrets(connectionString_) + ")" +
                     (lastError_.empty() ? std::string() : ": " + lastError_));
  }
  return connection_;
}

bool DBInterface::TableExists(const std::string& table) {
  switch (dialect_) {
    case Dialect::kJet:
    case Dialect::kOracle:
    case Dialect::kMySql: return true;
    default: break;
  }
  // Connection() throws before any query when not connected.
  DBSpLink link(Connection());
  switch (dialect_) {
    case Dialect::kSqlite:
      link.Call("SELECT name AS value FROM sqlite_master WHERE type IN ('table', 'view') AND name = :p1 COLLATE NOCASE",
                {table});
      break;
    case Dialect::kPostgres:
      link.Call(
          "SELECT 1 AS value FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
          " WHERE lower(c.relname) = lower(:p1) AND c.relkind IN ('r', 'p', 'v')"
          " AND n.nspname = ANY (current_schemas(false))",
          {table});
      break;
    default: link.Call("SELECT value=OBJECT_ID(:p1)", {table}); break;
  }
  // No row, or a row whose value is NULL (OBJECT_ID of a missing name), gives false.
  return link.Next() && !link.IsNull("value");
}

std::int64_t DBInterface::WriteLongText(const std::string& table, const std::string& column,
                                        const std::string& keyColumn, const std::string& keyValue,
                                        std::string_view text) {
  CheckIdentifier(table);
  CheckIdentifier(column);
  CheckIdentifier(keyColumn);
  DBSpLink link(Connection());
  // The text and the key are bound as :p1 and :p2; the result is the UPDATE's affected-row count.
  link.Call("UPDATE " + table + " SET " + column + " = :p1 WHERE " + keyColumn + " = :p2", {Value(text), Value(keyValue)});
  return link.AffectedRows();
}

bool DBInterface::ReadLongText(const std::string& table, const std::string& column, const std::string& keyColumn,
                               const std::string& keyValue, std::string& target) {
  CheckIdentifier(table);
  CheckIdentifier(column);
  CheckIdentifier(keyColumn);
  DBSpLink link(Connection());
  link.Call("SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = :p1", {keyValue});
  if (!link.Next()) return false;
  // Text gives "" for a NULL value, so target stays unchanged while the method still returns true.
  target += link.Text(column);
  return true;
}

}  // namespace sql
