// ConnectionString: the ADO-like "Key=Value;Key=Value;" strings of the
// settings, what the program reads back from them, masking of secrets, and
// the mapping to the database client libraries.
//
// Keys compare without regard to case; blanks around keys and values are
// dropped; empty entries (";;") are skipped; a later key overrides an earlier
// one. Values in quotes or braces are taken without them, but a ';' inside
// quotes or braces is not supported: such a string is refused with an
// SException rather than cut into a wrong connection.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace sql {

struct ConnectionEntry {
  std::string key;    // as written
  std::string value;  // quotes or braces removed
  std::string raw;    // as written (an ODBC Driver={...} keeps its braces)
};

// Throws SException (text masked) on an entry without '=' or a quoted value
// holding ';'.
std::vector<ConnectionEntry> ParseConnectionString(const std::string& connectionString);
// Value of the first of `keys` present (case-insensitive), "" when none is.
std::string FindValue(const std::vector<ConnectionEntry>& entries, std::initializer_list<const char*> keys);

// What the program knows of an open connection: the string upper-cased with
// all blanks removed, and the values after "PROVIDER=", "DATASOURCE=",
// "INITIALCATALOG=", "USERID=", each up to the next ';'. Without "USERID=" the
// user id is the login name (platform::UserName()).
struct ConnectionInfo {
  std::string provider;
  std::string dataSource;
  std::string initialCatalog;
  std::string userId;
};
ConnectionInfo ReadConnectionInfo(const std::string& connectionString);

// Replaces the value of every "Password=" and "PWD=" (any case, blanks
// allowed around '=') with "***", up to the next ';' (or the closing quote or
// brace of a quoted value, or the end). For every log line, error text and
// message that could repeat a connection string or a client library's error.
std::string MaskSecrets(const std::string& text);

// "Provider=SQLite;Data Source=<dataFolder>/SwiftImport.db;"
std::string DefaultConnectionString(const std::string& dataFolder);

// Which client library opens a string, and its connect text for it.
// SQLite: "Data Source" (folder created on open); "Mode=ReadOnly" opens an
// existing file for reading only (never created, never changed). MySQL: Server, Port,
// Database, User ID/Uid, Password/Pwd (charset latin1, local_infile=1).
// PostgreSQL: Host/Server, Port, Database, User ID, Password (client encoding
// LATIN1). sqloledb/Oracle/other: through ODBC when the string has "Driver="
// or "DSN=" (the pairs other than Provider are passed on). Jet, or
// sqloledb/Oracle without a driver: SException with a clear text.
struct BackendTarget {
  enum class Kind { kSqlite, kMySql, kPostgres, kOdbc };
  Kind kind = Kind::kSqlite;
  std::string connect;     // connect text of the client library (holds the password: never log it)
  std::string sqlitePath;  // kSqlite: the file
  bool readOnly = false;   // kSqlite: "Mode=ReadOnly"
};
// `timeoutSeconds` becomes the busy timeout (SQLite) and the connect timeout (servers).
BackendTarget MapToBackend(const std::string& connectionString, int timeoutSeconds);

}  // namespace sql
