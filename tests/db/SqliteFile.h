// A small SQLite handle for the schema tests: runs statements with named
// parameters bound as text or integers and gives rows as texts.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace dbtest {

using Value = std::variant<std::string, long long>;
using Rows = std::vector<std::vector<std::string>>;

class SqliteFile {
 public:
  explicit SqliteFile(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
    Run("PRAGMA foreign_keys = ON");
  }
  ~SqliteFile() { sqlite3_close(db_); }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs the statement with the values bound by name (":name"); the rows it
  // gives, NULL as "<null>". Throws with SQLite's text on failure.
  Rows Run(const std::string& sql, const std::vector<std::pair<std::string, Value>>& values = {}) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    for (const auto& [name, value] : values) {
      const int index = sqlite3_bind_parameter_index(statement, name.c_str());
      if (index == 0) {
        sqlite3_finalize(statement);
        throw std::runtime_error("no parameter " + name + " in: " + sql);
      }
      if (const auto* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      } else {
        sqlite3_bind_int64(statement, index, std::get<long long>(value));
      }
    }
    Rows rows;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        row.emplace_back(text == nullptr ? "<null>" : std::string(text, sqlite3_column_bytes(statement, c)));
      }
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    return rows;
  }

  // The number of parameters the statement has (it is only prepared).
  int ParameterCount(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    const int count = sqlite3_bind_parameter_count(statement);
    sqlite3_finalize(statement);
    return count;
  }

  std::string One(const std::string& sql, const std::vector<std::pair<std::string, Value>>& values = {}) {
    const Rows rows = Run(sql, values);
    return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace dbtest
