#include "rules/FormatDatabaseSchema.h"

namespace formatdb {
namespace {

constexpr Column I(std::string_view name) { return {name, true, false, false}; }
constexpr Column T(std::string_view name) { return {name, false, false, false}; }
constexpr Column K(std::string_view name) { return {name, false, true, false}; }

constexpr Column kFormatSpecColumns[] = {I("FMTId"),          K("FMTTag"),         T("FMTContent"),
                                         T("FMTRegExpr"),     T("FMTDescription"), K("FMTMsgType"),
                                         T("FMTTagNo"),       T("FMTFstLineCond"), T("FMTSecLineCond"),
                                         I("FMTMoreLines"),   T("FMTMoreRegex"),   T("FMTRuleChecks"),
                                         T("FMTRuleApplied")};
constexpr Column kStateTableColumns[] = {I("FSMId"),        K("FSMMsgType"),   I("FSMState"),   I("FSMNextState"),
                                         T("FSMTagValue"),  I("FSMRepLevel"),  T("FSMSeqMarker"), T("FSMQualifier"),
                                         T("FSMContend"),   T("FSMTagNo")};
constexpr Column kFieldDetailColumns[] = {I("FLDId"),   K("FLDRef"),         I("FLDSeqNum"),        T("FLDItemLabel"),
                                          T("FLDRegExp"), I("FLDType"),      T("FLDSignRegExpr"),   I("FLDCurrencyCheck"),
                                          I("FLDNumberCheck"), I("FLDCurMaxDecimals")};
constexpr Column kMLDetailColumns[] = {I("MLNId"),       K("MLNMsgType"),     K("MLNTag"),  I("MLNDetailSeq"),
                                       I("MLNFixNum"),   T("MLNKeyRegex"),    T("MLNDetailRegex"), T("MLNDesc"),
                                       I("MLNFldType"),  T("MLNSignRegex")};
constexpr Column kQualifSpecColumns[] = {I("QLFId"),        K("QLFKey"),       I("QLFLoadSeq"), I("QLFOrder"),
                                         I("QLFMandatory"), T("QLFQualifier"), T("QLFOption"),  T("QLFShortDesc"),
                                         T("QLFLogDesc"),   {"QLFRepeatable", true, false, true}};
constexpr Column kDescriptionColumns[] = {I("DSCId"),        K("DSCMsgType"),  T("DSCContend"), T("DSCSeqLevel"),
                                          T("DSCShortDesc"), T("DSCLongDesc"), T("DSCTagNo")};
constexpr Column kMessageTypeColumns[] = {I("MSGId"), K("MSGType"), T("MSGDescription")};
constexpr Column kSwiftCodeColumns[] = {I("CodeId"), K("Code"), T("CodeShortDesc"), T("CodeLongDesc")};
constexpr Column kQualifierCodeColumns[] = {I("QualifierId"), K("QualifierCode"), T("QualifierDescription")};
constexpr Column kCurrencyColumns[] = {I("CURId"),          K("CURCode"),        T("CURDesc"),
                                       I("CURMaxDecimals"), T("CURCountryCode"), T("CURCountryDesc")};
constexpr Column kRuleEntryColumns[] = {I("RULId"),
                                        K("RULMsgType"),
                                        T("RULStatus"),
                                        T("RULTag"),
                                        T("RULQualifier"),
                                        T("RULGenericFieldName"),
                                        T("RULDetailedFieldName"),
                                        T("RULContentOptions"),
                                        I("RULTagNo"),
                                        I("RULLevel"),
                                        I("RULTagIndex"),
                                        I("RULStartRep"),
                                        I("RULEndRep"),
                                        I("RULGroupKey"),
                                        I("RULRepetitiveBlock")};
constexpr Column kCodeListColumns[] = {I("CLSId"),        K("CLSMsgType"), T("CLSTag"),
                                       T("CLSQualifier"), T("CLSPlace"),   T("CLSCodes")};
constexpr Column kFormatReleaseColumns[] = {K("RELRelease"), T("RELVersion"), T("RELVersionDetail")};

constexpr std::string_view kStateIndex[] = {"FSMMsgType"};
constexpr std::string_view kFormatIndex[] = {"FMTMsgType"};
constexpr std::string_view kMLIndex[] = {"MLNMsgType", "MLNDetailSeq"};
constexpr std::string_view kQualifIndex[] = {"QLFKey", "QLFLoadSeq"};
constexpr std::string_view kDescriptionIndex[] = {"DSCMsgType"};
constexpr std::string_view kRuleEntryIndex[] = {"RULMsgType", "RULTagNo"};
constexpr std::string_view kCodeListIndex[] = {"CLSMsgType"};

const Table kTables[] = {
    {kFormatSpec, kFormatSpecColumns, kFormatIndex, false},
    {kStateTable, kStateTableColumns, kStateIndex, false},
    {kFieldDetail, kFieldDetailColumns, {}, false},
    {kMLDetail, kMLDetailColumns, kMLIndex, false},
    {kQualifSpec, kQualifSpecColumns, kQualifIndex, false},
    {kDescription, kDescriptionColumns, kDescriptionIndex, false},
    {kMessageTypes, kMessageTypeColumns, {}, false},
    {kSwiftCodes, kSwiftCodeColumns, {}, false},
    {kQualifierCodes, kQualifierCodeColumns, {}, false},
    {kCurrency, kCurrencyColumns, {}, false},
    {kRuleEntry, kRuleEntryColumns, kRuleEntryIndex, false},
    {kCodeLists, kCodeListColumns, kCodeListIndex, true},
    {kFormatRelease, kFormatReleaseColumns, {}, true},
};

}  // namespace

std::span<const Table> Tables() { return kTables; }

const Table* FindTable(std::string_view name) {
  for (const Table& table : kTables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

std::string CreateTableStatement(const Table& table, sql::Dialect dialect) {
  const bool mysql = dialect == sql::Dialect::kMySql;
  std::string text = "CREATE TABLE " + std::string(table.name) + " (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const Column& column = table.columns[i];
    if (i > 0) text += ", ";
    text += column.name;
    if (column.isInt) {
      text += " INTEGER";
    } else if (mysql) {
      // Rule texts (patterns among them) stay below 10,000 bytes; index keys need a bound.
      text += column.key ? " VARCHAR(100)" : " TEXT";
    } else {
      text += " TEXT";
    }
  }
  text += ")";
  // Bytes as they are, compared as bytes (Latin-1 texts, ordinal keys).
  if (mysql) text += " ENGINE = InnoDB DEFAULT CHARACTER SET latin1 COLLATE latin1_bin";
  return text;
}

std::string CreateIndexStatement(const Table& table) {
  if (table.indexColumns.empty()) return "";
  std::string text = "CREATE INDEX IX_" + std::string(table.name) + " ON " + std::string(table.name) + " (";
  for (std::size_t i = 0; i < table.indexColumns.size(); ++i) {
    if (i > 0) text += ", ";
    text += table.indexColumns[i];
  }
  return text + ")";
}

std::string SqliteFileName(std::string_view release) { return std::string(release) + "Format.db"; }

}  // namespace formatdb
