#include "rules/DBFormat.h"

#include <map>
#include <optional>
#include <span>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "rules/FormatDatabaseSchema.h"
#include "rules/RuleFileFormat.h"
#include "sql/ConnectionString.h"
#include "sql/DBConnect.h"
#include "sql/DBSpLink.h"
#include "sql/Dialect.h"

namespace {

using rulefile::ToInt;

constexpr bool kNullable = true;
constexpr bool kRequired = false;

std::unique_ptr<DBFormat>& Storage() {
  static std::unique_ptr<DBFormat> instance;
  return instance;
}

bool IsKnownRelease(const std::string& release) {
  if (release.size() != 4 || release.compare(0, 2, "SR") != 0) return false;
  if (release[2] < '0' || release[2] > '9' || release[3] < '0' || release[3] > '9') return false;
  const int number = (release[2] - '0') * 10 + (release[3] - '0');
  return number >= 6 && number <= 21;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

struct Resolved {
  std::string connectionString;
  std::string name;
  std::optional<std::string> sqliteFile;
};

// SQLite strings become read-only strings of an absolute file; others stay.
Resolved Resolve(const std::string& configured) {
  Resolved out;
  if (sql::ChooseDialect(configured) != sql::Dialect::kSqlite) {
    out.connectionString = configured;
    out.name = sql::MaskSecrets(configured);
    return out;
  }
  std::string file = sql::FindValue(sql::ParseConnectionString(configured), {"Data Source", "DataSource"});
  if (!file.empty() && file[0] != '/') file = FolderOf(SParams::Instance().Path()) + "/" + file;
  out.connectionString = "Provider=SQLite;Data Source=" + file + ";Mode=ReadOnly;";
  out.name = file;
  out.sqliteFile = file;
  return out;
}

std::string SettingsRelease() { return SettingsStore::Instance().GetString("PARSER", "StandardsRelease"); }
int SettingsKindValue() { return SettingsStore::Instance().GetInt("APPLICATION", "FormatDataBase", 1); }

std::string ParameterValue(const std::string& key, bool& found) {
  return SParams::Instance().Lookup("DATABASE", key, found);
}

}  // namespace

// One statement on the format database and its rows; column readers apply the
// NULL rules of the table.
class DBFormat::Query {
 public:
  Query(DBFormat& owner, std::string_view table, const std::string& statement,
        std::initializer_list<sql::Value> params = {})
      : Query(owner, table, statement, std::span<const sql::Value>(params.begin(), params.size())) {}
  Query(DBFormat& owner, std::string_view table, const std::string& statement, std::span<const sql::Value> params)
      : owner_(owner), table_(table), link_(*owner.connection_) {
    link_.Call(statement, params);
  }

  bool Next() { return link_.Next(); }
  bool IsNull(std::string_view column) const { return link_.IsNull(column); }

  std::string Text(std::string_view column, bool nullable) const {
    if (link_.IsNull(column)) {
      if (!nullable) NullError(column);
      return {};
    }
    return link_.Text(column);
  }
  int Int(std::string_view column, bool nullable) const {
    if (link_.IsNull(column)) {
      if (!nullable) NullError(column);
      return 0;
    }
    return ToInt(link_.Text(column));
  }

 private:
  [[noreturn]] void NullError(std::string_view column) const {
    throw FormatDatabaseError("Format database " + owner_.name_ + ": NULL in the column " + std::string(column) +
                              " of the table " + std::string(table_) + ".");
  }

  DBFormat& owner_;
  std::string_view table_;
  sql::DBSpLink link_;
};

DBFormat::Kind DBFormat::KindFromSetting(int formatDataBase) {
  return formatDataBase == 2 ? Kind::kSecom : Kind::kSwift;
}

std::string DBFormat::ConnectionKey(Kind kind, const std::string& release) {
  if (release.empty()) THROW_SEXCEPTION("SR Version not set (" + release + "),");
  const std::string key =
      std::string("ConnStr") + (kind == Kind::kSecom ? "Secom" : "Swift") + "Format" + release;
  bool found = false;
  ParameterValue(key, found);
  if (!IsKnownRelease(release) || !found) {
    THROW_SEXCEPTION("Error: Missing value '" + key + "' in ini-File. (SR = " + release + ")");
  }
  return key;
}

DBFormat& DBFormat::GetInstance() {
  std::unique_ptr<DBFormat>& instance = Storage();
  const Kind kind = KindFromSetting(SettingsKindValue());
  const std::string release = SettingsRelease();
  if (!instance) {
    const std::string key = ConnectionKey(kind, release);
    bool found = false;
    instance = std::make_unique<DBFormat>(kind, release, ParameterValue(key, found));
    return *instance;
  }
  bool changed = instance->release_ != release || instance->kind_ != kind;
  if (!changed) {
    bool found = false;
    changed = ParameterValue(ConnectionKey(kind, release), found) != instance->configured_;
  }
  if (changed) instance->Reconnect();
  return *instance;
}

const DBFormat* DBFormat::Existing() { return Storage().get(); }

void DBFormat::ResetForTest() { Storage().reset(); }

DBFormat::DBFormat(Kind kind, const std::string& release, const std::string& connectionString)
    : kind_(kind), release_(release), connection_(std::make_unique<sql::DBConnect>()) {
  if (release.empty()) THROW_SEXCEPTION("SR Version not set (" + release + "),");
  Open(connectionString);
}

DBFormat::~DBFormat() = default;

void DBFormat::Reconnect() {
  std::lock_guard<std::mutex> lock(mutex_);
  kind_ = KindFromSetting(SettingsKindValue());
  release_ = SettingsRelease();
  const std::string key = ConnectionKey(kind_, release_);
  bool found = false;
  Open(ParameterValue(key, found));
}

void DBFormat::Open(const std::string& configured) {
  connection_->Close();
  configured_ = configured;
  const Resolved resolved = Resolve(configured);
  connectionString_ = resolved.connectionString;
  name_ = resolved.name;
  if (resolved.sqliteFile && !platform::FileExists(*resolved.sqliteFile)) {
    THROW_SEXCEPTION("Format database " + name_ + " does not exist (" +
                     std::string("ConnStr") + (kind_ == Kind::kSecom ? "Secom" : "Swift") + "Format" + release_ +
                     " in " + SParams::Instance().Path() + ").");
  }
  bool found = false;
  const std::string timeout = ParameterValue("Timeout", found);
  messageTypeTimeout_ = found ? ToInt(timeout) : 60;
  if (messageTypeTimeout_ <= 0) messageTypeTimeout_ = 60;
  connection_->SetCommandTimeout(messageTypeTimeout_);
  try {
    connection_->Open(connectionString_);
  } catch (const SException& e) {
    ShowMessage(e.Text(), msgbox::kIconWarning);
    throw;
  }
  if (connection_->SessionDialect() == sql::Dialect::kSqlite) {
    // LIKE 'MT540%' may then use the index of QLFKey (keys are upper case).
    sql::DBSpLink link(*connection_);
    link.Call("PRAGMA case_sensitive_like = ON");
  }
  try {
    CheckTables();
  } catch (...) {
    connection_->Close();
    throw;
  }
}

void DBFormat::CheckTables() {
  const std::string prefix = "Format database " + name_;
  hasRepeatable_ = false;
  hasCodeLists_ = false;
  auto succeeds = [&](const std::string& statement) {
    try {
      sql::DBSpLink link(*connection_);
      link.Call(statement);
      return true;
    } catch (const SException&) {
      return false;
    }
  };
  if (connection_->SessionDialect() == sql::Dialect::kSqlite) {
    // Reads the file's header: a file that is no database says so here.
    try {
      sql::DBSpLink link(*connection_);
      link.Call("SELECT COUNT(*) AS N FROM sqlite_master");
    } catch (const SException& e) {
      THROW_SEXCEPTION(prefix + " cannot be read: " + e.Message());
    }
  }
  std::vector<std::string_view> missingTables;
  std::size_t requiredTables = 0;
  for (const formatdb::Table& table : formatdb::Tables()) {
    if (table.optional) continue;
    ++requiredTables;
    if (!succeeds("SELECT * FROM " + std::string(table.name) + " WHERE 1 = 0")) missingTables.push_back(table.name);
  }
  if (missingTables.size() == requiredTables) THROW_SEXCEPTION(prefix + " is empty: it holds none of the format tables.");
  if (!missingTables.empty()) THROW_SEXCEPTION(prefix + " lacks the table " + std::string(missingTables.front()) + ".");
  for (const formatdb::Table& table : formatdb::Tables()) {
    const std::string name(table.name);
    if (table.optional && !succeeds("SELECT * FROM " + name + " WHERE 1 = 0")) continue;
    if (table.name == formatdb::kCodeLists) hasCodeLists_ = true;
    // One statement names every column; only when it fails is each one asked alone.
    std::string all;
    for (const formatdb::Column& column : table.columns) {
      if (!all.empty()) all += ", ";
      all += column.name;
    }
    if (succeeds("SELECT " + all + " FROM " + name + " WHERE 1 = 0")) {
      if (name == formatdb::kQualifSpec) hasRepeatable_ = true;
      continue;
    }
    for (const formatdb::Column& column : table.columns) {
      const bool present = succeeds("SELECT " + std::string(column.name) + " FROM " + name + " WHERE 1 = 0");
      if (!present && !column.optional) {
        THROW_SEXCEPTION(prefix + " lacks the column " + std::string(column.name) + " of the table " + name + ".");
      }
      if (column.name == "QLFRepeatable") hasRepeatable_ = present;
    }
  }
  {
    Query rows(*this, formatdb::kStateTable, "SELECT COUNT(*) AS N FROM tStateTable");
    if (!rows.Next() || rows.Int("N", kNullable) == 0) THROW_SEXCEPTION(prefix + " is empty: tStateTable has no rows.");
  }
  if (succeeds("SELECT RELRelease FROM tFormatRelease WHERE 1 = 0")) {
    Query rows(*this, formatdb::kFormatRelease, "SELECT RELRelease FROM tFormatRelease");
    while (rows.Next()) {
      const std::string held = rows.Text("RELRelease", kNullable);
      if (held != release_) THROW_SEXCEPTION(prefix + " holds the release " + held + ", not " + release_ + ".");
    }
  }
}

template <class Body>
void DBFormat::Guarded(Body&& body) {
  try {
    body();
  } catch (const SException& e) {
    AppLog::Instance().Write(e.Text());
    ShowMessage(e.Text(), msgbox::kIconWarning);
  }
}

namespace {

StateTableRow ReadStateRow(const auto& q) {
  StateTableRow row;
  row.FSMId = q.Int("FSMId", kRequired);
  row.FSMState = q.Int("FSMState", kRequired);
  row.FSMNextState = q.Int("FSMNextState", kRequired);
  row.FSMTagValue = q.Text("FSMTagValue", kRequired);
  row.FSMRepLevel = q.Int("FSMRepLevel", kRequired);
  row.FSMSeqMarker = q.Text("FSMSeqMarker", kNullable);
  row.FSMQualifier = q.Text("FSMQualifier", kNullable);
  row.FSMContend = q.Text("FSMContend", kNullable);
  row.FSMTagNo = q.Text("FSMTagNo", kNullable);
  return row;
}

int Raise(int value, int by) {
  const long long raised = static_cast<long long>(value) + by;
  if (raised > INT32_MAX) return INT32_MAX;
  if (raised < INT32_MIN) return INT32_MIN;
  return static_cast<int>(raised);
}

}  // namespace

int DBFormat::LoadStateTable(const std::string& type, const std::string& secondType, StateTable& stateTable,
                             FormatSpecMap& formatSpecs) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool secom = kind_ == Kind::kSecom;
  try {
    // The Secom database holds formats per message type.
    const sql::Value typeValue(type);
    Query q(*this, formatdb::kFormatSpec,
            secom ? "SELECT * FROM tFormatSpec WHERE FMTMsgType = :p1 ORDER BY FMTId"
                  : "SELECT * FROM tFormatSpec ORDER BY FMTId",
            std::span<const sql::Value>(&typeValue, secom ? 1 : 0));
    while (q.Next()) {
      FormatSpecRow row;
      row.FMTId = q.Int("FMTId", kRequired);
      row.FMTTag = q.Text("FMTTag", kRequired);
      row.FMTContent = q.Text("FMTContent", kNullable);
      row.FMTRegExpr = q.Text("FMTRegExpr", kRequired);
      row.FMTDescription = q.Text("FMTDescription", kNullable);
      row.FMTMsgType = q.Text("FMTMsgType", kNullable);
      row.FMTTagNo = q.Text("FMTTagNo", kNullable);
      row.FMTFstLineCond = q.Text("FMTFstLineCond", kNullable);
      row.FMTSecLineCond = q.Text("FMTSecLineCond", kNullable);
      row.FMTMoreLines = q.Int("FMTMoreLines", kNullable);
      row.FMTMoreRegex = q.Text("FMTMoreRegex", kNullable);
      row.FMTRuleChecks = q.Text("FMTRuleChecks", kNullable);
      row.FMTRuleApplied = q.Text("FMTRuleApplied", kNullable);
      const std::string key = RuleSet::FormatKey(row, secom);
      formatSpecs.AddFirst(key, std::move(row));
    }
  } catch (const SException& e) {
    AppLog::Instance().Write(e.Text());
    ShowMessage(e.Text(), msgbox::kIconWarning);
    return 0;
  } catch (const std::exception&) {
    ShowMessage("Unexpected Error in DB call", msgbox::kIconWarning);
    return -1;
  }

  int added = 0;
  std::string lastType = type;
  // The format values of a row; END rows take none.
  auto addRow = [&](StateTableRow row) {
    if (row.FSMTagValue != "END") {
      const std::string key = RuleSet::FormatKey(row, secom);
      const FormatSpecRow* spec = formatSpecs.Find(key);
      if (spec == nullptr) THROW_SEXCEPTION("Can't find field format specification for " + key);
      row.CopyFormatValues(*spec);
    }
    stateTable.Add(std::move(row));
    ++added;
  };
  Guarded([&] {
    Query q(*this, formatdb::kStateTable, "SELECT * FROM tStateTable WHERE FSMMsgType = :p1 ORDER BY FSMId", {type});
    while (q.Next()) {
      StateTableRow row = ReadStateRow(q);
      row.FSMMsgType = q.Text("FSMMsgType", kRequired);
      lastType = row.FSMMsgType;
      addRow(std::move(row));
    }
    if (secondType.empty()) return;
    Query s(*this, formatdb::kStateTable, "SELECT * FROM tStateTable WHERE FSMMsgType = :p1 ORDER BY FSMId",
            {secondType});
    bool first = true;
    while (s.Next()) {
      StateTableRow row = ReadStateRow(s);
      row.FSMMsgType = lastType;
      row.FSMState = Raise(row.FSMState, kCancelledStateOffset);
      row.FSMNextState = Raise(row.FSMNextState, kCancelledStateOffset);
      if (first) {
        // The first row is also reachable from the state just below it.
        StateTableRow lower = row;
        lower.FSMState = Raise(row.FSMState, -1);
        addRow(std::move(lower));
        first = false;
      }
      addRow(std::move(row));
    }
  });
  return added;
}

void DBFormat::LoadDescriptions(const std::string& type, const std::string& secondType, DescriptionMap& byLevel,
                                DescriptionMap& byTag) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    for (const std::string* filter : {&type, &secondType}) {
      if (filter->empty()) continue;
      Query q(*this, formatdb::kDescription, "SELECT * FROM tDescription WHERE DSCMsgType = :p1 ORDER BY DSCId",
              {*filter});
      while (q.Next()) {
        DescriptionRow row;
        row.DSCId = q.Int("DSCId", kRequired);
        row.DSCMsgType = type;
        row.DSCContend = q.Text("DSCContend", kNullable);
        row.DSCSeqLevel = q.IsNull("DSCSeqLevel") ? std::string("0") : q.Text("DSCSeqLevel", kNullable);
        row.DSCShortDesc = q.Text("DSCShortDesc", kNullable);
        row.DSCLongDesc = q.Text("DSCLongDesc", kNullable);
        row.DSCTagNo = q.Text("DSCTagNo", kNullable);
        ReplaceApostrophes(row.DSCShortDesc);
        ReplaceApostrophes(row.DSCLongDesc);
        RuleSet::AddDescription(byLevel, byTag, row);
      }
    }
  });
}

void DBFormat::LoadFieldDetails(FieldDetailMap& fieldDetails) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kFieldDetail, "SELECT * FROM tFieldDetail ORDER BY FLDId");
    while (q.Next()) {
      FieldDetailRow row;
      row.FLDId = q.Int("FLDId", kRequired);
      row.FLDRef = q.Text("FLDRef", kNullable);
      row.FLDSeqNum = q.Int("FLDSeqNum", kRequired);
      row.FLDItemLabel = q.Text("FLDItemLabel", kRequired);
      row.FLDRegExp = q.Text("FLDRegExp", kRequired);
      row.FLDType = q.Int("FLDType", kRequired);
      row.FLDSignRegExpr = q.Text("FLDSignRegExpr", kNullable);
      row.FLDCurrencyCheck = q.Int("FLDCurrencyCheck", kRequired);
      row.FLDNumberCheck = q.Int("FLDNumberCheck", kRequired);
      row.FLDCurMaxDecimals = q.Int("FLDCurMaxDecimals", kRequired);
      const std::string key = row.FLDRef;
      fieldDetails.Add(key, std::move(row));
    }
  });
}

void DBFormat::LoadMLDetails(const std::string& type, MLDetailMap& mlDetails) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kMLDetail,
            "SELECT * FROM tMLDetail WHERE MLNMsgType = :p1 ORDER BY MLNDetailSeq, MLNId", {type});
    while (q.Next()) {
      MLDetailRow row;
      row.MLNId = q.Int("MLNId", kRequired);
      row.MLNMsgType = q.Text("MLNMsgType", kRequired);
      row.MLNTag = q.Text("MLNTag", kRequired);
      row.MLNDetailSeq = q.Int("MLNDetailSeq", kRequired);
      row.MLNFixNum = q.Int("MLNFixNum", kRequired);
      row.MLNKeyRegex = q.Text("MLNKeyRegex", kRequired);
      row.MLNDetailRegex = q.Text("MLNDetailRegex", kRequired);
      row.MLNDesc = q.Text("MLNDesc", kRequired);
      row.MLNFldType = q.Int("MLNFldType", kRequired);
      row.MLNSignRegex = q.Text("MLNSignRegex", kNullable);
      ReplaceApostrophes(row.MLNDesc);
      const std::string key = row.MLNTag;
      mlDetails.Add(key, std::move(row));
    }
  });
}

void DBFormat::LoadQualifSpecs(const std::string& type, QualifSpecMap& qualifSpecs) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kQualifSpec,
            "SELECT * FROM tQualifSpec WHERE QLFKey LIKE :p1 ORDER BY QLFKey, QLFLoadSeq, QLFId", {type + "%"});
    while (q.Next()) {
      QualifSpecRow row;
      row.QLFId = q.Int("QLFId", kRequired);
      row.QLFKey = q.Text("QLFKey", kRequired);
      row.QLFLoadSeq = q.Int("QLFLoadSeq", kNullable);
      row.QLFOrder = q.Int("QLFOrder", kRequired);
      row.QLFMandatory = q.Int("QLFMandatory", kRequired);
      row.QLFQualifier = q.Text("QLFQualifier", kNullable);
      row.QLFOption = q.Text("QLFOption", kRequired);
      row.QLFShortDesc = q.Text("QLFShortDesc", kNullable);
      row.QLFLogDesc = q.Text("QLFLogDesc", kNullable);
      // As in the rule files: without the column nothing is known, so repetition is allowed.
      row.QLFRepeatable = hasRepeatable_ && !q.IsNull("QLFRepeatable") ? q.Int("QLFRepeatable", kNullable) : 1;
      ReplaceApostrophes(row.QLFShortDesc);
      ReplaceApostrophes(row.QLFLogDesc);
      const std::string key = row.QLFKey;
      qualifSpecs.Add(key, std::move(row));
    }
  });
}

void DBFormat::LoadRuleEntries(const std::string& type, RuleEntryList& ruleEntries) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    std::map<int, std::string> markers;  // tag number -> FSMSeqMarker; a later row replaces
    {
      Query q(*this, formatdb::kStateTable,
              "SELECT FSMTagNo, FSMSeqMarker FROM tStateTable WHERE FSMMsgType = :p1 ORDER BY FSMId", {type});
      while (q.Next()) {
        const std::string tagNo = q.Text("FSMTagNo", kNullable);
        if (!tagNo.empty()) markers[ToInt(tagNo)] = q.Text("FSMSeqMarker", kNullable);
      }
    }
    Query q(*this, formatdb::kRuleEntry, "SELECT * FROM tRuleEntry WHERE RULMsgType = :p1 ORDER BY RULTagNo, RULId",
            {type});
    while (q.Next()) {
      RuleEntryRow row;
      row.RULStatus = q.Text("RULStatus", kNullable);
      row.RULTag = q.Text("RULTag", kNullable);
      row.RULQualifier = q.Text("RULQualifier", kNullable);
      row.RULGenericFieldName = q.Text("RULGenericFieldName", kNullable);
      row.RULDetailedFieldName = q.Text("RULDetailedFieldName", kNullable);
      row.RULContentOptions = q.Text("RULContentOptions", kNullable);
      row.RULTagNo = q.Text("RULTagNo", kNullable);
      row.RULLevel = q.Int("RULLevel", kNullable);
      row.RULTagIndex = q.Int("RULTagIndex", kNullable);
      row.RULStartRep = q.Int("RULStartRep", kNullable);
      row.RULEndRep = q.Int("RULEndRep", kNullable);
      row.RULGroupKey = q.Int("RULGroupKey", kNullable);
      row.RULValue14 = q.IsNull("RULContentOptions") ? 0 : row.RULLevel;
      row.RULRepetitiveBlock = q.Int("RULRepetitiveBlock", kNullable);
      if (auto marker = markers.find(ToInt(row.RULTagNo)); marker != markers.end()) row.SeqMarker = marker->second;
      if (!row.RULStatus.empty()) ruleEntries.push_back(std::move(row));
    }
  });
}

void DBFormat::LoadSwiftCodes(CodeMap& swiftCodes) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kSwiftCodes, "SELECT * FROM tSwiftCodes ORDER BY CodeId");
    while (q.Next()) {
      CodeRow row;
      row.CodeId = q.Int("CodeId", kRequired);
      row.Code = q.Text("Code", kRequired);
      row.CodeShortDesc = q.Text("CodeShortDesc", kNullable);
      row.CodeLongDesc = q.Text("CodeLongDesc", kNullable);
      const std::string key = row.Code;
      swiftCodes.AddFirst(key, std::move(row));
    }
  });
}

void DBFormat::LoadQualifierCodes(CodeMap& qualifierCodes) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kQualifierCodes, "SELECT * FROM tQualifierCodes ORDER BY QualifierId");
    while (q.Next()) {
      CodeRow row;
      row.CodeId = q.Int("QualifierId", kRequired);
      row.Code = q.Text("QualifierCode", kRequired);
      row.CodeLongDesc = q.Text("QualifierDescription", kNullable);
      const std::string key = row.Code;
      qualifierCodes.AddFirst(key, std::move(row));
    }
  });
}

void DBFormat::LoadCurrencies(CurrencyMap& currencies) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kCurrency, "SELECT * FROM tCurrency ORDER BY CURId");
    while (q.Next()) {
      CurrencyRow row;
      row.CURId = std::string(1, static_cast<char>(q.Int("CURId", kRequired) & 0xFF));
      row.CURCode = q.Text("CURCode", kNullable);
      row.CURDesc = q.Text("CURDesc", kNullable);
      row.CURMaxDecimals = q.Int("CURMaxDecimals", kNullable);
      row.CURCountryCode = q.Text("CURCountryCode", kNullable);
      row.CURCountryDesc = q.Text("CURCountryDesc", kNullable);
      const std::string key = row.CURCode;
      currencies.AddFirst(key, std::move(row));
    }
  });
}

void DBFormat::LoadMessageTypeNames(MessageTypeNameMap& names) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kMessageTypes, "SELECT * FROM tMessageTypes ORDER BY MSGId");
    while (q.Next()) names.AddLast(q.Text("MSGType", kRequired), q.Text("MSGDescription", kRequired));
  });
}

void DBFormat::LoadCodeLists(const std::string& type, CodeListTable& codeLists) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!hasCodeLists_) return;
  Guarded([&] {
    Query q(*this, formatdb::kCodeLists, "SELECT * FROM tCodeLists ORDER BY CLSId");
    while (q.Next()) {
      CodeListRow row;
      row.messageType = q.Text("CLSMsgType", kNullable);
      if (!row.messageType.empty() && row.messageType != type) continue;
      const std::optional<CodePlace> place = CodePlaceFromName(q.Text("CLSPlace", kNullable));
      row.tag = q.Text("CLSTag", kNullable);
      if (!place || row.tag.empty()) continue;  // a place this program does not know: no check
      row.qualifier = q.Text("CLSQualifier", kNullable);
      row.place = *place;
      std::string_view codes;
      const std::string all = q.Text("CLSCodes", kNullable);
      codes = all;
      while (!codes.empty()) {
        const std::size_t comma = codes.find(',');
        row.codes.emplace_back(codes.substr(0, comma));
        codes = comma == std::string_view::npos ? std::string_view() : codes.substr(comma + 1);
      }
      codeLists.Add(row, !row.messageType.empty());
    }
  });
}

void DBFormat::ListMessageTypes(std::set<std::string>& types) {
  std::lock_guard<std::mutex> lock(mutex_);
  Guarded([&] {
    Query q(*this, formatdb::kStateTable, "SELECT DISTINCT FSMMsgType FROM tStateTable");
    while (q.Next()) types.insert(q.Text("FSMMsgType", kRequired));
  });
}

int DBFormat::LoadRuleSet(const std::string& type, const std::string& secondType, RuleSet& ruleSet) {
  const int rows = LoadStateTable(type, secondType, ruleSet.stateTable, ruleSet.formatSpecs);
  if (rows <= 0) return rows;
  LoadDescriptions(type, secondType, ruleSet.descriptionsByLevel, ruleSet.descriptionsByTag);
  LoadFieldDetails(ruleSet.fieldDetails);
  LoadMLDetails(type, ruleSet.mlDetails);
  LoadQualifSpecs(type, ruleSet.qualifSpecs);
  LoadRuleEntries(type, ruleSet.ruleEntries);
  LoadCodeLists(type, ruleSet.codeLists);
  return rows;
}
