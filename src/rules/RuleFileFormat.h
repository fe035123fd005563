// The text format of the rule files (read by FileFormatLoader, written by
// RuleFileWriter) and the small readers both sides share.
//
// File: <rule folder>/<release><name>, e.g. /opt/rules/SR21FormatSpec.dat.
//
// Text: lines end with LF (byte 10); a CR before it belongs to the line.
// Fields are separated by the byte 0xA7 and split positionally: "a<A7><A7>b"
// has three fields, the middle one empty; a line without any separator has no
// fields. Fields beyond a table's column count are ignored. Int columns are
// read with ToInt. Fields marked in a layout's trimmedFields lose their
// trailing CRs and LFs; all others are taken as they stand.
//
// Enciphered files: the plaintext starts with a header line (not a row; for
// the state tables its first two fields are the rule file version and its
// detail), then one line per row. An empty line ends the table; nothing after
// it is read. Lines must be at most kMaxLineLength bytes. The file is the
// plaintext enciphered with DES-CBC (RuleCipher) as a whole, so its length is a
// multiple of 8; the reader deciphers it in chunks of kChunkSize bytes with
// the chain carried over. Padding goes after the ending empty line.
//
// Plain files (MLDetail.dat, QualifSpec.dat): no header, no end line; one row
// per line up to the end of the file. A line longer than kMaxLineLength is
// read as several lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rulefile {

inline constexpr char kSeparator = '\xA7';
inline constexpr std::size_t kChunkSize = 1024;
inline constexpr std::size_t kMaxLineLength = 9999;

struct TableLayout {
  std::string_view fileName;  // after the release text ("" for the state tables: StateTableFileName)
  bool enciphered;            // enciphered files have a header line
  std::span<const std::string_view> columns;  // the fields of a line, in order
  std::uint32_t trimmedFields;  // bit i: trailing CRs and LFs are removed from field i
  // Trailing columns a line may lack (files written before they were added);
  // a missing field reads as empty.
  std::size_t optionalTrailing = 0;
};

inline constexpr std::string_view kFormatSpecColumns[] = {
    "FMTId",          "FMTTag",         "FMTContent",   "FMTRegExpr",    "FMTDescription",
    "FMTMsgType",     "FMTTagNo",       "FMTFstLineCond", "FMTSecLineCond", "FMTMoreLines",
    "FMTMoreRegex",   "FMTRuleChecks",  "FMTRuleApplied"};
inline constexpr std::string_view kStateTableColumns[] = {
    "FSMId",      "FSMMsgType",   "FSMState",     "FSMNextState", "FSMTagValue",
    "FSMRepLevel", "FSMSeqMarker", "FSMQualifier", "FSMContend",   "FSMTagNo"};
inline constexpr std::string_view kFieldDetailColumns[] = {
    "FLDId",   "FLDRef",         "FLDSeqNum",        "FLDItemLabel",   "FLDRegExp",
    "FLDType", "FLDSignRegExpr", "FLDCurrencyCheck", "FLDNumberCheck", "FLDCurMaxDecimals"};
inline constexpr std::string_view kMLDetailColumns[] = {
    "MLNId",       "MLNMsgType",     "MLNTag",  "MLNDetailSeq", "MLNFixNum",
    "MLNKeyRegex", "MLNDetailRegex", "MLNDesc", "MLNFldType",   "MLNSignRegex"};
inline constexpr std::string_view kQualifSpecColumns[] = {
    "QLFId", "QLFKey", "QLFLoadSeq", "QLFOrder", "QLFMandatory", "QLFQualifier", "QLFOption", "QLFShortDesc",
    "QLFLogDesc", "QLFRepeatable"};
inline constexpr std::string_view kDescriptionColumns[] = {
    "DSCId", "DSCMsgType", "DSCContend", "DSCSeqLevel", "DSCShortDesc", "DSCLongDesc", "DSCTagNo"};
inline constexpr std::string_view kRuleEntryColumns[] = {
    "RULId",         "RULMsgType",  "RULStatus",   "RULTag",         "RULQualifier",
    "RULGenericFieldName", "RULDetailedFieldName", "RULContentOptions", "RULTagNo", "RULLevel",
    "RULTagIndex",   "RULStartRep", "RULEndRep",   "RULGroupKey",    "RULValue14",
    "RULRepetitiveBlock"};
inline constexpr std::string_view kSwiftCodeColumns[] = {"CodeId", "Code", "CodeShortDesc", "CodeLongDesc"};
inline constexpr std::string_view kQualifierCodeColumns[] = {"QualifierId", "QualifierCode", "QualifierDescription"};
inline constexpr std::string_view kCurrencyColumns[] = {"CURId",          "CURCode",       "CURDesc",
                                                         "CURMaxDecimals", "CURCountryCode", "CURCountryDesc"};
inline constexpr std::string_view kMessageTypeColumns[] = {"MSGId", "MSGType", "MSGDescription"};
// CLSCodes: the codes separated by ","; CLSPlace: a CodePlace name.
inline constexpr std::string_view kCodeListColumns[] = {"CLSId",    "CLSMsgType", "CLSTag",
                                                        "CLSQualifier", "CLSPlace", "CLSCodes"};

// Bits from..to (inclusive).
constexpr std::uint32_t FieldBits(unsigned from, unsigned to) {
  std::uint32_t bits = 0;
  for (unsigned i = from; i <= to; ++i) bits |= 1u << i;
  return bits;
}

inline constexpr TableLayout kFormatSpec{"FormatSpec.dat", true, kFormatSpecColumns, FieldBits(4, 12)};
inline constexpr TableLayout kStateTable{"", true, kStateTableColumns, FieldBits(8, 9)};
inline constexpr TableLayout kFieldDetail{"FieldDetail.dat", true, kFieldDetailColumns, FieldBits(6, 9)};
inline constexpr TableLayout kMLDetail{"MLDetail.dat", false, kMLDetailColumns, FieldBits(9, 9)};
inline constexpr TableLayout kQualifSpec{"QualifSpec.dat", false, kQualifSpecColumns, FieldBits(8, 9), 1};
inline constexpr TableLayout kDescription{"Description.dat", true, kDescriptionColumns, FieldBits(5, 6)};
inline constexpr TableLayout kRuleEntry{"RuleEntry.dat", true, kRuleEntryColumns, 0};
inline constexpr TableLayout kSwiftCodes{"SwiftCodes.dat", true, kSwiftCodeColumns, FieldBits(3, 3)};
inline constexpr TableLayout kQualifierCodes{"QualifierCodes.dat", true, kQualifierCodeColumns, 0};
inline constexpr TableLayout kCurrency{"Currency.dat", true, kCurrencyColumns, 0};
inline constexpr TableLayout kMessageTypes{"MessageTypes.dat", true, kMessageTypeColumns, 0};
inline constexpr TableLayout kCodeLists{"CodeLists.dat", true, kCodeListColumns, FieldBits(5, 5)};

// "StateTable" + the third character of the type + ".dat" (MT540 -> StateTable5.dat).
std::string StateTableFileName(std::string_view type);
// folder + "/" + release + fileName.
std::string RulePath(std::string_view folder, std::string_view release, std::string_view fileName);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens a file for binary reading; nullptr when it is missing, unreadable or a folder.
FilePtr OpenForReading(const std::string& path);
// Appends the rest of the file to *out; false on a read error (errno tells which).
bool ReadRest(std::FILE* file, std::string* out);

// Hands out the lines of a text.
class LineReader {
 public:
  enum class LongLines {
    kSplit,  // a line longer than the maximum comes as pieces of at most that length
    kWhole,  // the whole line, flagged as too long
  };

  LineReader(std::string_view text, std::size_t maxLength, LongLines mode)
      : text_(text), maxLength_(maxLength), mode_(mode) {}

  // The next line without its LF; false at the end of the text. A text that
  // ends with LF has no empty line after it. *tooLong (kWhole only) tells
  // whether the line is longer than the maximum.
  bool Next(std::string_view* line, bool* tooLong = nullptr);
  // Number of the line last handed out, from 1 (pieces count as lines).
  std::size_t LineNumber() const { return lineNumber_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t maxLength_;
  LongLines mode_;
  std::size_t lineNumber_ = 0;
};

// Splits at kSeparator into at most out.size() fields and returns how many it
// stored; 0 for a line without any separator.
std::size_t SplitFields(std::string_view line, std::span<std::string_view> out);

// Leading white space is skipped, then an optional sign and the decimal
// digits that follow are read; anything else gives 0. Values beyond the int
// range are clamped to it.
int ToInt(std::string_view text);

std::string_view TrimRightCrLf(std::string_view text);
std::string_view TrimLeftBlanks(std::string_view text);
std::string_view TrimRightBlanksCrLf(std::string_view text);
// Blanks, CRs and LFs removed at both ends.
std::string_view TrimBlanksCrLf(std::string_view text);

}  // namespace rulefile
