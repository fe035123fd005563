/*
 * Parses semicolon-separated Key=Value connection strings and maps them to a client library's
 * connect text. detail::Parse splits on ';', trims blanks, strips one pair of surrounding quotes
 * or braces, and lets a later key replace an earlier one, compared without regard to case.
 * ParseConnectionString and MapToBackend wrap the detail functions and turn their error text into
 * SException. Map chooses the backend from the dialect and builds SQLite, MySQL, PostgreSQL or
 * ODBC connect text from looked-up values. ReadConnectionInfo reads a few values from an
 * upper-cased copy without spaces, and MaskSecrets hides password values in any text.
 */
#include "sql/ConnectionString.h"

#include <optional>

#include "base/AsciiCase.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "sql/ConnectionStringDetail.h"
#include "sql/Dialect.h"

namespace sql {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Returns the closing character for a value opening with a quote or brace and 0 otherwise, so the
// result also serves as a test.
char ClosingOf(char open) {
  switch (open) {
    case '"': return '"';
    case '\'': return '\'';
    case '{': return '}';
    default: return 0;
  }
}

}  // namespace

namespace detail {

std::optional<std::vector<ConnectionEntry>> Parse(const std::string& text, std::string& error) {
  std::vector<ConnectionEntry> entries;
  std::size_t start = 0;
  // `<=` lets the text after the last ';' be read; "A=1;;B=2;" yields A and B, and the empty
  // pieces are skipped.
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string piece = Trim(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (piece.empty()) continue;
    // Only the first '=' splits, so "Pwd=a=b" has the value "a=b".
    const std::size_t eq = piece.find('=');
    // The entry's text is not repeated: it may be the rest of a password cut at a ';'.
    if (eq == std::string::npos) {
      error = "an entry of the connection string has no '=' (a ';' inside a value is not supported)";
      return std::nullopt;
    }
    ConnectionEntry entry;
    entry.key = Trim(std::string_view(piece).substr(0, eq));
    entry.raw = Trim(std::string_view(piece).substr(eq + 1));
    entry.value = entry.raw;
    if (entry.key.empty()) {
      error = "an entry of the connection string has no name before '='";
      return std::nullopt;
    }
    // A value starting with a quote or brace must be at least two characters and end with the
    // matching one; "{x" or a lone '"' is refused.
    if (const char close = entry.raw.empty() ? 0 : ClosingOf(entry.raw.front())) {
      if (entry.raw.size() < 2 || entry.raw.back() != close) {
        error = "the value of '" + entry.key +
                "' opens a quote or brace that the entry does not close (a ';' inside a value is not supported)";
        return std::nullopt;
      }
      // Strips exactly one outer pair: "{ODBC Driver}" gives "ODBC Driver", while raw keeps the
      // braces.
      entry.value = entry.raw.substr(1, entry.raw.size() - 2);
    }
    bool replaced = false;
    // A repeated key, in any case, overwrites the earlier entry in place, spelling included:
    // "Port=1;PORT=2" leaves one entry PORT=2 at the first position.
    for (auto& e : entries) {
      if (asciicase::Equals(e.key, entry.key)) {
        e = entry;
        replaced = true;
      }
    }
    if (!replaced) entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace detail

std::vector<ConnectionEntry> ParseConnectionString(const std::string& connectionString) {
  std::string error;
  auto entries = detail::Parse(connectionString, error);
  // The error texts built in Parse name at most an entry's key, never a value.
  if (!entries) THROW_SEXCEPTION("Connection string: " + error);
  return std::move(*entries);
}

// Keys are tried in the order given, so an earlier alias wins over a later one; a key present with
// an empty value returns "" and stops the search.
std::string FindValue(const std::vector<ConnectionEntry>& entries, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    for (const auto& e : entries) {
      if (asciicase::Equals(e.key, key)) return e.value;
    }
  }
  return "";
}

ConnectionInfo ReadConnectionInfo(const std::string& connectionString) {
  std::string folded;
  folded.reserve(connectionString.size());
  // Spaces are dropped and a-z upper-cased, so "Data Source=x" is found as "DATASOURCE=X"; the
  // values come back upper-cased as well.
  for (char c : connectionString) {
    if (c == ' ') continue;
    folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  auto after = [&](const char* marker, bool& found) {
    // find takes the first occurrence anywhere in the folded text, including inside another value.
    const std::size_t at = folded.find(marker);
    found = at != std::string::npos;
    if (!found) return std::string();
    const std::size_t from = at + std::char_traits<char>::length(marker);
    const std::size_t end = folded.find(';', from);
    return folded.substr(from, end == std::string::npos ? std::string::npos : end - from);
  };
  ConnectionInfo info;
  bool found = false;
  // Each call overwrites `found`, so only the USERID= search decides the login-name fallback.
  info.provider = after("PROVIDER=", found);
  info.dataSource = after("DATASOURCE=", found);
  info.initialCatalog = after("INITIALCATALOG=", found);
  info.userId = after("USERID=", found);
  if (!found) info.userId = platform::UserName();
  return info;
}

std::string MaskSecrets(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  // Every position is tried, so a key that ends in "pwd" or "password", like "OldPwd=", is masked
  // as well.
  while (i < text.size()) {
    std::size_t keyLength = 0;
    const std::string_view rest = std::string_view(text).substr(i);
    if (asciicase::StartsWith(rest, "password")) keyLength = 8;
    else if (asciicase::StartsWith(rest, "pwd")) keyLength = 3;
    if (keyLength == 0) {
      out += text[i++];
      continue;
    }
    std::size_t j = i + keyLength;
    while (j < text.size() && IsBlank(text[j]) && text[j] != '\n') ++j;
    if (j >= text.size() || text[j] != '=') {
      out.append(text, i, keyLength);
      i += keyLength;
      continue;
    }
    ++j;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    out.append(text, i, j - i);
    std::size_t end = j;
    // A quoted or braced value is masked through its closing character even across a ';', or to
    // the end if none follows, then on to the next ';': "Pwd = 'a;b';User=u" becomes "Pwd =
    // ***;User=u".
    if (j < text.size() && ClosingOf(text[j])) {
      const std::size_t close = text.find(ClosingOf(text[j]), j + 1);
      end = close == std::string::npos ? text.size() : close + 1;
    }
    end = std::min(text.find(';', end), text.size());
    out += "***";
    i = end;
  }
  return out;
}

std::string DefaultConnectionString(const std::string& dataFolder) {
  return "Provider=SQLite;Data Source=" + dataFolder + "/SwiftImport.db;";
}

namespace {

// A value for the MariaDB client's connect text: in quotes, with '\' and
// '\'' escaped by '\'.
std::string MySqlQuoted(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// A value for libpq's connect text without quotes: the client library passes
// the text on word by word, so a value cannot hold blanks; '\\', '\'' and
// '"' are escaped by '\'.
bool PqValue(const std::string& value, std::string& out) {
  out.clear();
  for (char c : value) {
    if (IsBlank(c)) return false;
    if (c == '\\' || c == '\'' || c == '"') out += '\\';
    out += c;
  }
  return true;
}

}  // namespace

namespace detail {

std::optional<BackendTarget> Map(const std::string& connectionString, int timeoutSeconds, std::string& error) {
  auto entries = Parse(connectionString, error);
  if (!entries) return std::nullopt;
  // A negative timeout becomes 0; for MySQL and PostgreSQL a 0 adds no timeout options, while
  // SQLite gets timeout=0.
  const int timeout = timeoutSeconds > 0 ? timeoutSeconds : 0;
  const Dialect dialect = ChooseDialect(connectionString, Dialect::kOther);
  BackendTarget target;
  switch (dialect) {
    case Dialect::kJet:
      error =
          "Microsoft Jet (Access) databases cannot be opened on this system; use an SQLite file instead: "
          "Provider=SQLite;Data Source=<path of the file>;";
      return std::nullopt;
    case Dialect::kSqlite: {
      target.kind = BackendTarget::Kind::kSqlite;
      // Both spellings are tried, since Parse keeps blanks inside keys.
      target.sqlitePath = FindValue(*entries, {"Data Source", "DataSource"});
      if (target.sqlitePath.empty()) {
        error = "an SQLite connection string needs the file: Provider=SQLite;Data Source=<path of the file>;";
        return std::nullopt;
      }
      // The path goes between double quotes in the connect text, where a '"' would end it early.
      if (target.sqlitePath.find('"') != std::string::npos) {
        error = "the SQLite file name must not hold '\"'";
        return std::nullopt;
      }
      // "Data Source=/d/x.db" with a 30-second timeout gives db="/d/x.db" timeout=30.
      target.connect = "db=\"" + target.sqlitePath + "\" timeout=" + std::to_string(timeout);
      if (asciicase::Equals(FindValue(*entries, {"Mode"}), "ReadOnly")) {
        target.readOnly = true;
        target.connect += " readonly=true";
      }
      return target;
    }
    case Dialect::kMySql: {
      target.kind = BackendTarget::Kind::kMySql;
      std::string c;
      auto add = [&](const char* name, const std::string& value) {
        // Empty values are left out; each value is quoted by MySqlQuoted, and options are
        // separated by spaces.
        if (!value.empty()) c += std::string(c.empty() ? "" : " ") + name + "=" + MySqlQuoted(value);
      };
      add("host", FindValue(*entries, {"Server", "Host", "Data Source"}));
      const std::string port = FindValue(*entries, {"Port"});
      // The port is written unquoted, so only digits pass; "33a6" is refused.
      if (!port.empty() && port.find_first_not_of("0123456789") != std::string::npos) {
        error = "the port must be a number";
        return std::nullopt;
      }
      if (!port.empty()) c += " port=" + port;
      add("dbname", FindValue(*entries, {"Database", "Initial Catalog"}));
      add("user", FindValue(*entries, {"User ID", "UserID", "Uid", "User"}));
      add("password", FindValue(*entries, {"Password", "Pwd"}));
      // Always appended; BulkLoad's LOAD DATA LOCAL INFILE needs local_infile=1.
      c += " charset=latin1 local_infile=1";
      if (timeout > 0) {
        const std::string t = std::to_string(timeout);
        c += " connect_timeout=" + t + " read_timeout=" + t + " write_timeout=" + t;
      }
      target.connect = c;
      return target;
    }
    case Dialect::kPostgres: {
      target.kind = BackendTarget::Kind::kPostgres;
      std::string c;
      std::string escaped;
      // Each libpq option with its aliases, looked up in order; empty values are skipped.
      struct {
        const char* name;
        std::initializer_list<const char*> keys;
      } const fields[] = {
          {"host", {"Host", "Server", "Data Source"}},
          {"port", {"Port"}},
          {"dbname", {"Database", "Initial Catalog"}},
          {"user", {"User ID", "UserID", "Uid", "User"}},
          {"password", {"Password", "Pwd"}},
      };
      for (const auto& f : fields) {
        const std::string value = FindValue(*entries, f.keys);
        if (value.empty()) continue;
        // These values are not quoted, so PqValue refuses blanks; a dbname of "my db" fails.
        if (!PqValue(value, escaped)) {
          error = std::string("the PostgreSQL connection value '") + f.name + "' must not hold blanks";
          return std::nullopt;
        }
        c += std::string(c.empty() ? "" : " ") + f.name + "=" + escaped;
      }
      // client_encoding is always set, and it is the only option when no value was found.
      c += std::string(c.empty() ? "" : " ") + "client_encoding=LATIN1";
      if (timeout > 0) c += " connect_timeout=" + std::to_string(timeout);
      target.connect = c;
      return target;
    }
    case Dialect::kSqlServer:
    case Dialect::kOracle:
    case Dialect::kOther: {
      // These dialects, and unrecognized ones, are opened only through ODBC, which needs a Driver=
      // or DSN= entry.
      if (FindValue(*entries, {"Driver"}).empty() && FindValue(*entries, {"DSN"}).empty()) {
        if (dialect == Dialect::kOther) {
          error =
              "the connection string names no database this program can open; use Provider=SQLite, MySQL or "
              "PostgreSQL, or an ODBC Driver= or DSN=";
        } else {
          error = std::string("the ") + DialectName(dialect) +
                  " provider is reached through ODBC: an ODBC driver must be configured and named in the "
                  "connection string (Driver={...} or DSN=...)";
        }
        return std::nullopt;
      }
      target.kind = BackendTarget::Kind::kOdbc;
      // The ODBC text is rebuilt from raw values, so braces around a driver name survive, with
      // Provider dropped: "Provider=x;Driver={D};DSN=y" becomes "Driver={D};DSN=y;".
      for (const auto& e : *entries) {
        if (asciicase::Equals(e.key, "Provider")) continue;
        target.connect += e.key + "=" + e.raw + ";";
      }
      return target;
    }
  }
  // Reached only for a dialect value that none of the cases names.
  error = "unknown database provider";
  return std::nullopt;
}

}  // namespace detail

BackendTarget MapToBackend(const std::string& connectionString, int timeoutSeconds) {
  std::string error;
  auto target = detail::Map(connectionString, timeoutSeconds, error);
  if (!target) THROW_SEXCEPTION("Connection string: " + error);
  return std::move(*target);
}

}  // namespace sql
