#include "rules/RuleFileWriter.h"

#include <cstdio>

#include "base/SException.h"
#include "rules/RuleFileFormat.h"

namespace rulefile {
namespace {

std::string Join(const FieldList& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line.push_back(kSeparator);
    line += fields[i];
  }
  return line;
}

// The line of a row (row counted from 1; 0 is the header).
std::string CheckedLine(const FieldList& fields, std::size_t row) {
  const std::string where = row == 0 ? std::string("Rule file header") : "Rule file row " + std::to_string(row);
  if (row > 0 && fields.size() < 2) THROW_SEXCEPTION(where + " has fewer than two fields.");
  for (const std::string& field : fields) {
    if (field.find('\n') != std::string::npos) THROW_SEXCEPTION(where + " holds a line feed.");
    if (row > 0 && field.find(kSeparator) != std::string::npos) THROW_SEXCEPTION(where + " holds the separator.");
  }
  std::string line = Join(fields);
  if (line.size() > kMaxLineLength) THROW_SEXCEPTION(where + " is longer than 9999 bytes.");
  return line;
}

std::string Text(int value) { return std::to_string(value); }

}  // namespace

std::string EncipheredPlaintext(const FieldList& header, const std::vector<FieldList>& rows) {
  std::string text = CheckedLine(header, 0) + "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) text += CheckedLine(rows[i], i + 1) + "\n";
  text.push_back('\n');  // the empty line that ends the table
  while (text.size() % 8 != 0) text.push_back('\n');
  return text;
}

std::string EncipheredFile(const FieldList& header, const std::vector<FieldList>& rows, const RuleCipherKey& key) {
  RuleCipher cipher(key);
  std::string bytes;
  cipher.Encipher(EncipheredPlaintext(header, rows), &bytes);
  return bytes;
}

std::string PlainFile(const std::vector<FieldList>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) text += CheckedLine(rows[i], i + 1) + "\n";
  return text;
}

void WriteRuleFile(const std::string& path, std::string_view bytes) {
  FilePtr file(std::fopen(path.c_str(), "wb"));
  bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  if (file) ok = std::fclose(file.release()) == 0 && ok;
  if (!ok) THROW_SEXCEPTION("Can't write rule file " + path);
}

FieldList FormatSpecFields(const FormatSpecRow& r) {
  return {Text(r.FMTId),     r.FMTTag,         r.FMTContent,     r.FMTRegExpr,          r.FMTDescription,
          r.FMTMsgType,      r.FMTTagNo,       r.FMTFstLineCond, r.FMTSecLineCond,      Text(r.FMTMoreLines),
          r.FMTMoreRegex,    r.FMTRuleChecks,  r.FMTRuleApplied};
}

FieldList StateTableFields(const StateTableRow& r) {
  return {Text(r.FSMId),       r.FSMMsgType,   Text(r.FSMState), Text(r.FSMNextState), r.FSMTagValue,
          Text(r.FSMRepLevel), r.FSMSeqMarker, r.FSMQualifier,   r.FSMContend,         r.FSMTagNo};
}

FieldList FieldDetailFields(const FieldDetailRow& r) {
  return {Text(r.FLDId),    r.FLDRef,         Text(r.FLDSeqNum),        r.FLDItemLabel,         r.FLDRegExp,
          Text(r.FLDType),  r.FLDSignRegExpr, Text(r.FLDCurrencyCheck), Text(r.FLDNumberCheck), Text(r.FLDCurMaxDecimals)};
}

FieldList MLDetailFields(const MLDetailRow& r) {
  return {Text(r.MLNId),   r.MLNMsgType,       r.MLNTag,  Text(r.MLNDetailSeq), Text(r.MLNFixNum),
          r.MLNKeyRegex,   r.MLNDetailRegex,   r.MLNDesc, Text(r.MLNFldType),   r.MLNSignRegex};
}

FieldList QualifSpecFields(const QualifSpecRow& r) {
  return {Text(r.QLFId),        r.QLFKey,       Text(r.QLFLoadSeq), Text(r.QLFOrder), Text(r.QLFMandatory),
          r.QLFQualifier,       r.QLFOption,    r.QLFShortDesc,     r.QLFLogDesc,     Text(r.QLFRepeatable)};
}

FieldList DescriptionFields(const DescriptionRow& r) {
  return {Text(r.DSCId), r.DSCMsgType, r.DSCContend, r.DSCSeqLevel, r.DSCShortDesc, r.DSCLongDesc, r.DSCTagNo};
}

FieldList RuleEntryFields(int id, const std::string& msgType, const RuleEntryRow& r) {
  return {Text(id),           msgType,          r.RULStatus,          r.RULTag,
          r.RULQualifier,     r.RULGenericFieldName, r.RULDetailedFieldName, r.RULContentOptions,
          r.RULTagNo,         Text(r.RULLevel), Text(r.RULTagIndex),  Text(r.RULStartRep),
          Text(r.RULEndRep),  Text(r.RULGroupKey), Text(r.RULValue14), Text(r.RULRepetitiveBlock)};
}

FieldList SwiftCodeFields(const CodeRow& r) { return {Text(r.CodeId), r.Code, r.CodeShortDesc, r.CodeLongDesc}; }

FieldList QualifierCodeFields(const CodeRow& r) { return {Text(r.CodeId), r.Code, r.CodeLongDesc}; }

FieldList CurrencyFields(int id, const CurrencyRow& r) {
  return {Text(id), r.CURCode, r.CURDesc, Text(r.CURMaxDecimals), r.CURCountryCode, r.CURCountryDesc};
}

FieldList MessageTypeFields(int id, const std::string& type, const std::string& name) { return {Text(id), type, name}; }

FieldList CodeListFields(int id, const CodeListRow& row) {
  std::string codes;
  for (const std::string& code : row.codes) {
    if (!codes.empty()) codes += ',';
    codes += code;
  }
  return {Text(id), row.messageType, row.tag, row.qualifier, std::string(CodePlaceName(row.place)), codes};
}

}  // namespace rulefile
