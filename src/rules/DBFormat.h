// DBFormat: the rule tables read from a format database (tables in
// FormatDatabaseSchema.h) instead of the rule files, into the same containers
// as FileFormatLoader fills.
//
// Kinds: FormatDataBase 2 is the Secom database (format specifications per
// message type, format key FMTTag_FMTMsgType_FMTTagNo), any other value the
// Swift database (format key FMTTag). The connection string is the parameter
// file's DATABASE/ConnStr<Swift|Secom>Format<release> for the releases SR06
// to SR21. An SQLite Data Source given as a relative path is relative to the
// parameter file's folder (the shipped Quorvale.ini names rules/SR21Format.db);
// SQLite files are opened for reading only.
//
// One process-wide instance (GetInstance) with a connection of its own,
// reconnected when the release, the kind or the connection string changed
// since it was opened. Loads are serialised by a mutex of the object.
//
// Connecting raises SException:
//   "SR Version not set (<release>),"
//   "Error: Missing value '<key>' in ini-File. (SR = <release>)"
//   "Format database <name> does not exist (<key> in <parameter file>)."
//   "Format database <name> cannot be read: <reason>"   (SQLite: not a database)
//   "Format database <name> is empty: it holds none of the format tables."
//   "Format database <name> is empty: tStateTable has no rows."
//   "Format database <name> holds the release <other>, not <release>."
//   "Format database <name> lacks the table <table>."
//   "Format database <name> lacks the column <column> of the table <table>."
//   the connection layer's "DBConnect::Open(): ..." (also shown as a warning)
// <name> is the SQLite file, or the connection string with secrets masked.
//
// Loading: a failed statement (SException) is logged and shown as a warning;
// that table's load ends with the rows added so far. "Can't find field format
// specification for <key>" (a state-table row whose tag has no format) is
// handled the same way. A NULL where the table does not allow one raises
// FormatDatabaseError to the caller, for every table.
//
// Rows come in the order of their ids where the statement gives no order of
// its own, and with the id as the last sort key where it does, so that every
// database gives the rows in the order of the rule files.
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "rules/CodeListTable.h"
#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"

namespace sql {
class DBConnect;
}

class FormatDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DBFormat {
 public:
  enum class Kind { kSwift = 1, kSecom = 2 };

  // The process-wide object for the current settings; connects on first use
  // and reconnects as described above.
  static DBFormat& GetInstance();
  // The process-wide object when one was created; nullptr before.
  static const DBFormat* Existing();
  static void ResetForTest();

  // The parameter-file key for the kind and release; raises the two
  // configuration errors above.
  static std::string ConnectionKey(Kind kind, const std::string& release);
  // The settings' kind: 2 Secom, else Swift.
  static Kind KindFromSetting(int formatDataBase);

  // Opens `connectionString` (as the parameter file holds it) for `release`.
  DBFormat(Kind kind, const std::string& release, const std::string& connectionString);
  ~DBFormat();
  DBFormat(const DBFormat&) = delete;
  DBFormat& operator=(const DBFormat&) = delete;

  // Opens again from the current settings (closing the open connection first).
  void Reconnect();

  Kind kind() const { return kind_; }
  const std::string& Release() const { return release_; }
  // The connection string in use (SQLite: the resolved, read-only form).
  const std::string& ConnectionString() const { return connectionString_; }
  // The database as error texts name it.
  const std::string& Name() const { return name_; }

  // Format specifications, then the state table of type and, when secondType
  // is given, of secondType (states raised by 4, its first row twice).
  // Returns the state-table rows added; -1 when the format specifications
  // could not be read.
  int LoadStateTable(const std::string& type, const std::string& secondType, StateTable& stateTable,
                     FormatSpecMap& formatSpecs);
  // Descriptions of type, then of secondType stored as type.
  void LoadDescriptions(const std::string& type, const std::string& secondType, DescriptionMap& byLevel,
                        DescriptionMap& byTag);
  void LoadFieldDetails(FieldDetailMap& fieldDetails);
  void LoadMLDetails(const std::string& type, MLDetailMap& mlDetails);
  void LoadQualifSpecs(const std::string& type, QualifSpecMap& qualifSpecs);
  void LoadRuleEntries(const std::string& type, RuleEntryList& ruleEntries);
  void LoadSwiftCodes(CodeMap& swiftCodes);          // first row of a code wins
  void LoadQualifierCodes(CodeMap& qualifierCodes);  // as above; no short descriptions
  void LoadCurrencies(CurrencyMap& currencies);      // first row of a code wins
  void LoadMessageTypeNames(MessageTypeNameMap& names);  // last row wins
  // tCodeLists rows of every type and of type; none without the table.
  void LoadCodeLists(const std::string& type, CodeListTable& codeLists);
  // Every FSMMsgType of the state table.
  void ListMessageTypes(std::set<std::string>& types);

  // A rule set load: state table and format specifications (with secondType's
  // rows), and when they gave rows: descriptions, field details, multi-line
  // details, qualifier specifications, rule entries, code lists. Returns the
  // first step's row count (0 or -1: nothing further was loaded).
  int LoadRuleSet(const std::string& type, const std::string& secondType, RuleSet& ruleSet);

 private:
  class Query;
  void Open(const std::string& connectionString);
  void CheckTables();
  // Runs body; an SException is logged and shown, and ends the table's load.
  template <class Body>
  void Guarded(Body&& body);

  Kind kind_;
  std::string release_;
  std::string configured_;        // as the parameter file holds it
  std::string connectionString_;  // as opened
  std::string name_;
  int messageTypeTimeout_ = 60;
  bool hasRepeatable_ = false;
  bool hasCodeLists_ = false;
  std::unique_ptr<sql::DBConnect> connection_;
  std::mutex mutex_;
};
