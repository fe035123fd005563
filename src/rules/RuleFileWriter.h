// RuleFileWriter: produces the bytes of a rule file exactly as
// FileFormatLoader reads them (format in RuleFileFormat.h).
//
//   enciphered: header line LF, one line per row LF, an empty line (LF), then
//               LFs up to a multiple of 8 bytes; the whole is enciphered with
//               DES-CBC under the given key (RuleCipher).
//   plain:      one line per row, each ending with LF.
// A line is its fields joined by the byte 0xA7.
//
// Rows that the loader could not read back raise SException naming the row
// (counted from 1): a row with fewer than two fields, a field holding LF or the
// separator, a line longer than 9,999 bytes. The header may have any number of
// fields (a state table's version is read only from a header of two or more
// fields) but may not hold LF or be longer than 9,999 bytes.
//
// The *Fields functions give a record's line fields in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/CodeListTable.h"
#include "rules/RuleCipher.h"
#include "rules/RuleTables.h"

namespace rulefile {

using FieldList = std::vector<std::string>;

// Plaintext of an enciphered file, its length a multiple of 8.
std::string EncipheredPlaintext(const FieldList& header, const std::vector<FieldList>& rows);
// Bytes of an enciphered file.
std::string EncipheredFile(const FieldList& header, const std::vector<FieldList>& rows, const RuleCipherKey& key);
// Bytes of a plain file.
std::string PlainFile(const std::vector<FieldList>& rows);

// Writes bytes to path, replacing the file; SException
// "Can't write rule file <path>" when that fails.
void WriteRuleFile(const std::string& path, std::string_view bytes);

FieldList FormatSpecFields(const FormatSpecRow& row);
FieldList StateTableFields(const StateTableRow& row);
FieldList FieldDetailFields(const FieldDetailRow& row);
FieldList MLDetailFields(const MLDetailRow& row);
FieldList QualifSpecFields(const QualifSpecRow& row);
FieldList DescriptionFields(const DescriptionRow& row);
// The record holds neither the row id nor the message type of its line.
FieldList RuleEntryFields(int id, const std::string& msgType, const RuleEntryRow& row);
FieldList SwiftCodeFields(const CodeRow& row);
FieldList QualifierCodeFields(const CodeRow& row);
// The file holds the currency id as a number (the record keeps one character).
FieldList CurrencyFields(int id, const CurrencyRow& row);
FieldList MessageTypeFields(int id, const std::string& type, const std::string& name);
FieldList CodeListFields(int id, const CodeListRow& row);

}  // namespace rulefile
