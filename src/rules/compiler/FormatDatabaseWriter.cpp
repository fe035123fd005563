#include "rules/compiler/FormatDatabaseWriter.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "rules/FormatDatabaseSchema.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileWriter.h"
#include "sql/BulkLoad.h"
#include "sql/DBConnect.h"
#include "sql/DBSpLink.h"

namespace rulec {
namespace {

using rulefile::FieldList;

// The rows of every table as the rule files' line fields, in file order.
struct TableRows {
  const formatdb::Table* table;
  std::vector<FieldList> rows;
};

constexpr std::size_t kRuleEntryValue14 = 14;
constexpr std::size_t kRuleEntryLevel = 9;
constexpr std::size_t kRuleEntryTagNo = 8;

FieldList RuleEntryRow(const std::string& type, std::size_t index, int id, const RuleEntryRow& entry) {
  FieldList fields = rulefile::RuleEntryFields(id, type, entry);
  const std::string where = "Rule entry " + std::to_string(index + 1) + " of " + type;
  if (fields[kRuleEntryValue14] != fields[kRuleEntryLevel]) {
    throw std::runtime_error(where + ": RULValue14 differs from RULLevel, which a format database repeats.");
  }
  const std::string& tagNo = fields[kRuleEntryTagNo];
  if (!tagNo.empty() && std::to_string(rulefile::ToInt(tagNo)) != tagNo) {
    throw std::runtime_error(where + ": the tag number '" + tagNo + "' is not a plain number.");
  }
  fields.erase(fields.begin() + kRuleEntryValue14);
  return fields;
}

std::vector<TableRows> CollectRows(const CompiledRelease& release) {
  std::vector<TableRows> out;
  auto add = [&](std::string_view name) -> std::vector<FieldList>& {
    out.push_back({formatdb::FindTable(name), {}});
    return out.back().rows;
  };
  auto& formats = add(formatdb::kFormatSpec);
  for (const FormatSpecRow& row : release.formatSpecs) formats.push_back(rulefile::FormatSpecFields(row));
  // Category by category, as the state-table files hold them.
  auto& states = add(formatdb::kStateTable);
  for (char category = '1'; category <= '9'; ++category) {
    for (const DerivedMessage& message : release.messages) {
      if (CategoryOf(message.type) != category) continue;
      for (const StateTableRow& row : message.stateRows) states.push_back(rulefile::StateTableFields(row));
    }
  }
  auto& details = add(formatdb::kFieldDetail);
  for (const FieldDetailRow& row : release.fieldDetails) details.push_back(rulefile::FieldDetailFields(row));
  auto& lines = add(formatdb::kMLDetail);
  for (const DerivedMessage& message : release.messages) {
    for (const MLDetailRow& row : message.mlDetails) lines.push_back(rulefile::MLDetailFields(row));
  }
  auto& qualifiers = add(formatdb::kQualifSpec);
  for (const DerivedMessage& message : release.messages) {
    for (const QualifSpecRow& row : message.qualifSpecs) qualifiers.push_back(rulefile::QualifSpecFields(row));
  }
  auto& descriptions = add(formatdb::kDescription);
  for (const DerivedMessage& message : release.messages) {
    for (const DescriptionRow& row : message.descriptions) descriptions.push_back(rulefile::DescriptionFields(row));
  }
  auto& types = add(formatdb::kMessageTypes);
  for (std::size_t i = 0; i < release.typeNames.size(); ++i) {
    types.push_back(rulefile::MessageTypeFields(static_cast<int>(i) + 1, release.typeNames[i].first,
                                                release.typeNames[i].second));
  }
  auto& codes = add(formatdb::kSwiftCodes);
  for (const CodeRow& row : release.swiftCodes) codes.push_back(rulefile::SwiftCodeFields(row));
  auto& qualifierCodes = add(formatdb::kQualifierCodes);
  for (const CodeRow& row : release.qualifierCodes) qualifierCodes.push_back(rulefile::QualifierCodeFields(row));
  auto& currencies = add(formatdb::kCurrency);
  for (std::size_t i = 0; i < release.currencies.size(); ++i) {
    currencies.push_back(rulefile::CurrencyFields(release.currencyIds[i], release.currencies[i]));
  }
  auto& entries = add(formatdb::kRuleEntry);
  for (std::size_t m = 0; m < release.messages.size(); ++m) {
    const DerivedMessage& message = release.messages[m];
    for (std::size_t i = 0; i < message.ruleEntries.size(); ++i) {
      entries.push_back(RuleEntryRow(message.type, i, release.ruleEntryIds[m][i], message.ruleEntries[i]));
    }
  }
  auto& codeLists = add(formatdb::kCodeLists);
  for (std::size_t i = 0; i < release.codeLists.size(); ++i) {
    codeLists.push_back(rulefile::CodeListFields(static_cast<int>(i) + 1, release.codeLists[i]));
  }
  add(formatdb::kFormatRelease).push_back({release.release, release.version, release.versionDetail});
  return out;
}

void Run(sql::DBConnect& connection, const std::string& statement) {
  sql::DBSpLink link(connection);
  link.Call(statement);
}

void LoadRows(sql::DBConnect& connection, const TableRows& table) {
  std::vector<std::string> columns;
  for (const formatdb::Column& column : table.table->columns) columns.emplace_back(column.name);
  std::size_t next = 0;
  sql::BulkLoad(connection, std::string(table.table->name), columns, [&](std::vector<sql::Value>& row) {
    if (next == table.rows.size()) return false;
    const FieldList& fields = table.rows[next++];
    row.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string& field = fields[i];
      if (!table.table->columns[i].isInt) {
        row.emplace_back(field);
      } else if (field.empty()) {
        row.emplace_back(sql::kNullValue);
      } else {
        row.emplace_back(rulefile::ToInt(field));
      }
    }
    return true;
  });
}

}  // namespace

void WriteFormatDatabase(const CompiledRelease& release, sql::DBConnect& connection) {
  const std::vector<TableRows> tables = CollectRows(release);
  const sql::Dialect dialect = connection.SessionDialect();
  for (const TableRows& table : tables) {
    Run(connection, "DROP TABLE IF EXISTS " + std::string(table.table->name));
    Run(connection, formatdb::CreateTableStatement(*table.table, dialect));
  }
  {
    sql::Transaction transaction(connection);
    for (const TableRows& table : tables) LoadRows(connection, table);
    transaction.Commit();
  }
  // Indexes after the rows: one sort instead of an update per row.
  for (const TableRows& table : tables) {
    const std::string index = formatdb::CreateIndexStatement(*table.table);
    if (!index.empty()) Run(connection, index);
  }
}

std::string WriteSqliteFormatDatabase(const CompiledRelease& release, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("Can't create rule folder " + folder + ": " + error.message());
  const std::string path = folder + "/" + formatdb::SqliteFileName(release.release);
  const std::string aside = path + ".new";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(aside + suffix, error);
  {
    sql::DBConnect connection;
    connection.Open("Provider=SQLite;Data Source=" + aside + ";");
    WriteFormatDatabase(release, connection);
    // A shipped file is read where it may not be written: no write-ahead log beside it.
    {
      sql::DBSpLink link(connection);
      link.Call("PRAGMA journal_mode=DELETE");
      while (link.Next()) {
      }
    }
    connection.Close();
  }
  std::filesystem::rename(aside, path, error);
  if (error) throw std::runtime_error("Can't replace " + path + ": " + error.message());
  return path;
}

}  // namespace rulec
