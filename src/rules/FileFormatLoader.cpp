#include "rules/FileFormatLoader.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>

#include "base/AppLog.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "rules/ExtraRuleFiles.h"
#include "rules/RuleFileFormat.h"
#include "rules/RuleFileVersion.h"

namespace {

using rulefile::LineReader;
using rulefile::ToInt;
using Fields = std::array<std::string_view, 16>;  // the widest table has 16 columns

using rulefile::FilePtr;

FilePtr OpenRuleFile(const std::string& path) {
  FilePtr file = rulefile::OpenForReading(path);
  if (!file) THROW_SEXCEPTION("Can't open format file " + path);
  return file;
}

// The whole plaintext of an enciphered file, deciphered chunk by chunk.
std::string DecipherFile(const std::string& path, const RuleCipherKey& key) {
  FilePtr file = OpenRuleFile(path);
  RuleCipher cipher(key);
  std::string plain;
  char chunk[rulefile::kChunkSize];
  for (;;) {
    const std::size_t read = std::fread(chunk, 1, sizeof chunk, file.get());
    if (read % 8 != 0) THROW_SEXCEPTION("Can't read format file " + path + " (decryption error).");
    cipher.Decipher(std::string_view(chunk, read), &plain);
    if (read < sizeof chunk) break;
  }
  if (std::ferror(file.get())) THROW_SEXCEPTION("Error reading from file " + path + ".");
  return plain;
}

std::string ReadPlainFile(const std::string& path) {
  FilePtr file = OpenRuleFile(path);
  std::string text;
  if (!rulefile::ReadRest(file.get(), &text)) {
    const int error = errno;
    THROW_SEXCEPTION("Error reading from file " + path + ". " + std::strerror(error));
  }
  return text;
}

}  // namespace

const std::string& RuleTexts::Read(const std::string& path, bool enciphered, const RuleCipherKey& key) {
  // A file changed since it was read (other size, time, inode or device) is
  // read again; one that cannot be examined is always read (and the reader
  // gives its error).
  struct stat info{};
  const bool examined = ::stat(path.c_str(), &info) == 0;
  Identity identity{};
  if (examined) {
    identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, enciphered};
    auto found = texts_.find(path);
    if (found != texts_.end() && found->second.identity == identity) return found->second.text;
  }
  std::string text = enciphered ? DecipherFile(path, key) : ReadPlainFile(path);
  Entry& entry = texts_[path];
  entry.identity = identity;
  entry.text = std::move(text);
  return entry.text;
}

namespace {

// Counts the lines skipped in one file and reports them in one log line.
class MalformedLines {
 public:
  void Note(std::size_t line) {
    if (count_++ == 0) first_ = line;
  }
  void Report(const std::string& path) const {
    if (count_ == 0) return;
    AppLog::Instance().Write("Rule file " + path + ": " + std::to_string(count_) +
                             " line(s) skipped (too few fields, no separator or longer than 9999 bytes), the first "
                             "is line " +
                             std::to_string(first_) + ".");
  }

 private:
  std::size_t count_ = 0;
  std::size_t first_ = 0;
};

// Reads one table file, deciphering it when its layout says so:
// onHeader(fields) for the header line of an enciphered file, onRow(fields)
// for each well-formed data line until it returns false.
template <class OnHeader, class OnRow>
void ForEachRow(const std::string& path, RuleTexts& texts, const RuleCipherKey& key,
                const rulefile::TableLayout& layout, OnHeader&& onHeader, OnRow&& onRow) {
  const std::string& text = texts.Read(path, layout.enciphered, key);
  const std::size_t columns = layout.columns.size();
  LineReader reader(text, rulefile::kMaxLineLength,
                    layout.enciphered ? LineReader::LongLines::kWhole : LineReader::LongLines::kSplit);
  MalformedLines malformed;
  Fields fields;
  std::string_view line;
  bool tooLong = false;
  if (layout.enciphered && reader.Next(&line, &tooLong)) {
    std::size_t count = 0;
    if (tooLong) {
      malformed.Note(reader.LineNumber());
    } else {
      count = rulefile::SplitFields(line, fields);
    }
    onHeader(std::span<const std::string_view>(fields.data(), count));
  }
  while (reader.Next(&line, &tooLong)) {
    if (layout.enciphered && line.empty()) break;  // the end of the table
    const std::size_t count = tooLong ? 0 : rulefile::SplitFields(line, std::span(fields.data(), columns));
    if (count + layout.optionalTrailing < columns) {
      malformed.Note(reader.LineNumber());
      continue;
    }
    for (std::size_t i = count; i < columns; ++i) fields[i] = std::string_view();
    for (std::size_t i = 0; i < columns; ++i) {
      if (layout.trimmedFields & (1u << i)) fields[i] = rulefile::TrimRightCrLf(fields[i]);
    }
    if (!onRow(static_cast<const Fields&>(fields))) break;
  }
  malformed.Report(path);
}

void IgnoreHeader(std::span<const std::string_view>) {}

void StoreRuleFileVersion(std::span<const std::string_view> header) {
  RuleFileVersionInfo& info = CurrentRuleFileVersion();
  if (header.size() >= 1) info.ruleFileVersion = std::string(rulefile::TrimBlanksCrLf(header[0]));
  if (header.size() >= 2) info.ruleFileVersionDetail = std::string(rulefile::TrimBlanksCrLf(header[1]));
}

int Raise(int value, int by) {
  const std::int64_t raised = static_cast<std::int64_t>(value) + by;
  if (raised > INT32_MAX) return INT32_MAX;
  if (raised < INT32_MIN) return INT32_MIN;
  return static_cast<int>(raised);
}

StateTableRow ParseStateRow(const Fields& f) {
  StateTableRow row;
  row.FSMId = ToInt(f[0]);
  row.FSMMsgType = f[1];
  row.FSMState = ToInt(f[2]);
  row.FSMNextState = ToInt(f[3]);
  row.FSMTagValue = f[4];
  row.FSMRepLevel = ToInt(f[5]);
  row.FSMSeqMarker = f[6];
  row.FSMQualifier = f[7];
  row.FSMContend = f[8];
  row.FSMTagNo = f[9];
  return row;
}

// Copies the format values of the row's tag into it; false when the tag has
// no format specification.
bool AddFormatValues(const FormatSpecMap& formatSpecs, StateTableRow& row) {
  const FormatSpecRow* spec = formatSpecs.Find(row.FSMTagValue);
  if (spec == nullptr) return false;
  row.CopyFormatValues(*spec);
  return true;
}

}  // namespace

FileFormatLoader::FileFormatLoader() : key_(RuleCipherKey::FromSettings()) {}

FileFormatLoader::FileFormatLoader(const RuleCipherKey& key) : key_(key) {}

void FileFormatLoader::ConfigureFromSettings() {
  SettingsStore& settings = SettingsStore::Instance();
  folder_ = settings.GetString("APPLICATION", "PathToRuleFiles");
  release_ = settings.GetString("PARSER", "StandardsRelease");
}

std::string FileFormatLoader::RulePath(std::string_view fileName) const {
  return rulefile::RulePath(folder_, release_, fileName);
}

int FileFormatLoader::LoadStateTable(const std::string& type, StateTable& stateTable, FormatSpecMap& formatSpecs) {
  const std::string specPath = RulePath(rulefile::kFormatSpec.fileName);
  ForEachRow(specPath, texts_, key_, rulefile::kFormatSpec, IgnoreHeader, [&](const Fields& f) {
    FormatSpecRow row;
    row.FMTId = ToInt(f[0]);
    row.FMTTag = f[1];
    row.FMTContent = f[2];
    row.FMTRegExpr = f[3];
    row.FMTDescription = f[4];
    row.FMTMsgType = f[5];
    row.FMTTagNo = f[6];
    row.FMTFstLineCond = f[7];
    row.FMTSecLineCond = f[8];
    row.FMTMoreLines = ToInt(f[9]);
    row.FMTMoreRegex = f[10];
    row.FMTRuleChecks = f[11];
    row.FMTRuleApplied = f[12];
    formatSpecs.AddFirst(f[1], std::move(row));
    return true;
  });

  const std::string path = RulePath(rulefile::StateTableFileName(type));
  int added = 0;
  bool stopped = false;
  ForEachRow(path, texts_, key_, rulefile::kStateTable, StoreRuleFileVersion, [&](const Fields& f) {
    if (f[1] != type) return true;
    StateTableRow row = ParseStateRow(f);
    if (!AddFormatValues(formatSpecs, row)) {
      stopped = true;
      return false;
    }
    stateTable.Add(std::move(row));
    ++added;
    return true;
  });
  return stopped ? 0 : added;
}

int FileFormatLoader::LoadCancelledStateTable(const std::string& type, const std::string& secondType,
                                              StateTable& stateTable, const FormatSpecMap& formatSpecs) {
  const std::string path = RulePath(rulefile::StateTableFileName(secondType));
  int added = 0;
  bool stopped = false;
  bool first = true;
  ForEachRow(path, texts_, key_, rulefile::kStateTable, StoreRuleFileVersion, [&](const Fields& f) {
    if (f[1] != secondType) return true;
    StateTableRow row = ParseStateRow(f);
    if (!AddFormatValues(formatSpecs, row)) {
      stopped = true;
      return false;
    }
    row.FSMMsgType = type;
    row.FSMState = Raise(row.FSMState, kCancelledStateOffset);
    row.FSMNextState = Raise(row.FSMNextState, kCancelledStateOffset);
    if (first) {
      // The first row is also reachable from the state just below it.
      StateTableRow lower = row;
      lower.FSMState = Raise(row.FSMState, -1);
      stateTable.Add(std::move(lower));
      ++added;
      first = false;
    }
    stateTable.Add(std::move(row));
    ++added;
    return true;
  });
  return stopped ? 0 : added;
}

void FileFormatLoader::LoadFieldDetails(FieldDetailMap& fieldDetails) {
  const std::string path = RulePath(rulefile::kFieldDetail.fileName);
  ForEachRow(path, texts_, key_, rulefile::kFieldDetail, IgnoreHeader, [&](const Fields& f) {
    FieldDetailRow row;
    row.FLDId = ToInt(f[0]);
    row.FLDRef = f[1];
    row.FLDSeqNum = ToInt(f[2]);
    row.FLDItemLabel = f[3];
    row.FLDRegExp = f[4];
    row.FLDType = ToInt(f[5]);
    row.FLDSignRegExpr = f[6];
    row.FLDCurrencyCheck = ToInt(f[7]);
    row.FLDNumberCheck = ToInt(f[8]);
    row.FLDCurMaxDecimals = ToInt(f[9]);
    fieldDetails.Add(f[1], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadMLDetails(const std::string& type, MLDetailMap& mlDetails) {
  const std::string path = RulePath(rulefile::kMLDetail.fileName);
  ForEachRow(path, texts_, key_, rulefile::kMLDetail, IgnoreHeader, [&](const Fields& f) {
    if (f[1] != type) return true;
    MLDetailRow row;
    row.MLNId = ToInt(f[0]);
    row.MLNMsgType = f[1];
    row.MLNTag = f[2];
    row.MLNDetailSeq = ToInt(f[3]);
    row.MLNFixNum = ToInt(f[4]);
    row.MLNKeyRegex = f[5];
    row.MLNDetailRegex = f[6];
    row.MLNDesc = f[7];  // apostrophes stay in the rule files' texts
    row.MLNFldType = ToInt(f[8]);
    row.MLNSignRegex = f[9];
    mlDetails.Add(f[2], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadQualifSpecs(const std::string& type, QualifSpecMap& qualifSpecs) {
  const std::string path = RulePath(rulefile::kQualifSpec.fileName);
  ForEachRow(path, texts_, key_, rulefile::kQualifSpec, IgnoreHeader, [&](const Fields& f) {
    if (!f[1].starts_with(type)) return true;
    QualifSpecRow row;
    row.QLFId = ToInt(f[0]);
    row.QLFKey = f[1];
    row.QLFLoadSeq = ToInt(f[2]);
    row.QLFOrder = ToInt(f[3]);
    row.QLFMandatory = ToInt(f[4]);
    row.QLFQualifier = f[5];
    row.QLFOption = f[6];
    row.QLFShortDesc = f[7];
    row.QLFLogDesc = f[8];
    // Files without the column tell nothing about repetition: allow it.
    row.QLFRepeatable = f[9].empty() ? 1 : ToInt(f[9]);
    ReplaceApostrophes(row.QLFShortDesc);
    ReplaceApostrophes(row.QLFLogDesc);
    qualifSpecs.Add(f[1], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadDescriptions(const std::string& type, const std::string& secondType,
                                        DescriptionMap& byLevel, DescriptionMap& byTag) {
  const std::string& filter = secondType.empty() ? type : secondType;
  const std::string path = RulePath(rulefile::kDescription.fileName);
  ForEachRow(path, texts_, key_, rulefile::kDescription, IgnoreHeader, [&](const Fields& f) {
    if (f[1] != filter) return true;
    DescriptionRow row;
    row.DSCId = ToInt(f[0]);
    row.DSCMsgType = type;
    row.DSCContend = f[2];
    row.DSCSeqLevel = f[3];
    row.DSCShortDesc = f[4];
    row.DSCLongDesc = f[5];
    row.DSCTagNo = f[6];
    ReplaceApostrophes(row.DSCShortDesc);
    ReplaceApostrophes(row.DSCLongDesc);
    RuleSet::AddDescription(byLevel, byTag, row);
    return true;
  });
}

void FileFormatLoader::LoadRuleEntries(const std::string& type, RuleEntryList& ruleEntries) {
  std::map<int, std::string> markers;  // tag number -> FSMSeqMarker; a later row replaces
  const std::string statePath = RulePath(rulefile::StateTableFileName(type));
  ForEachRow(statePath, texts_, key_, rulefile::kStateTable, StoreRuleFileVersion,
             [&](const Fields& f) {
               if (f[1] == type && !f[9].empty()) markers[ToInt(f[9])] = std::string(f[6]);
               return true;
             });

  const std::string path = RulePath(rulefile::kRuleEntry.fileName);
  ForEachRow(path, texts_, key_, rulefile::kRuleEntry, IgnoreHeader, [&](const Fields& f) {
    if (f[1] != type || f[2].empty()) return true;
    RuleEntryRow row;
    row.RULStatus = f[2];
    row.RULTag = f[3];
    row.RULQualifier = f[4];
    row.RULGenericFieldName = f[5];
    row.RULDetailedFieldName = f[6];
    row.RULContentOptions = f[7];
    row.RULTagNo = f[8];
    row.RULLevel = ToInt(f[9]);
    row.RULTagIndex = ToInt(f[10]);
    row.RULStartRep = ToInt(f[11]);
    row.RULEndRep = ToInt(f[12]);
    row.RULGroupKey = ToInt(f[13]);
    row.RULValue14 = ToInt(f[14]);
    row.RULRepetitiveBlock = ToInt(f[15]);
    auto marker = markers.find(ToInt(row.RULTagNo));
    if (marker != markers.end()) row.SeqMarker = marker->second;
    ruleEntries.push_back(std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadSwiftCodes(CodeMap& swiftCodes) {
  const std::string path = RulePath(rulefile::kSwiftCodes.fileName);
  ForEachRow(path, texts_, key_, rulefile::kSwiftCodes, IgnoreHeader, [&](const Fields& f) {
    CodeRow row;
    row.CodeId = ToInt(f[0]);
    row.Code = f[1];
    row.CodeShortDesc = f[2];
    row.CodeLongDesc = f[3];
    swiftCodes.AddLast(f[1], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadQualifierCodes(CodeMap& qualifierCodes) {
  const std::string path = RulePath(rulefile::kQualifierCodes.fileName);
  ForEachRow(path, texts_, key_, rulefile::kQualifierCodes, IgnoreHeader, [&](const Fields& f) {
    CodeRow row;
    row.CodeId = ToInt(f[0]);
    row.Code = f[1];
    row.CodeLongDesc = f[2];
    qualifierCodes.AddLast(f[1], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadCurrencies(CurrencyMap& currencies) {
  const std::string path = RulePath(rulefile::kCurrency.fileName);
  ForEachRow(path, texts_, key_, rulefile::kCurrency, IgnoreHeader, [&](const Fields& f) {
    CurrencyRow row;
    row.CURId = std::string(1, static_cast<char>(ToInt(f[0]) & 0xFF));
    row.CURCode = f[1];
    row.CURDesc = f[2];
    row.CURMaxDecimals = ToInt(f[3]);
    row.CURCountryCode = f[4];
    row.CURCountryDesc = f[5];
    currencies.AddFirst(f[1], std::move(row));
    return true;
  });
}

void FileFormatLoader::LoadMessageTypeNames(MessageTypeNameMap& names) {
  const std::string path = RulePath(rulefile::kMessageTypes.fileName);
  ForEachRow(path, texts_, key_, rulefile::kMessageTypes, IgnoreHeader, [&](const Fields& f) {
    names.AddLast(f[1], std::string(f[2]));
    return true;
  });
}

void FileFormatLoader::LoadExtraFormatDefinitions(FormatSpecMap& extraFormatSpecs) {
  ::LoadExtraFormatDefinitions(extraFormatSpecs);
}

void FileFormatLoader::LoadExtraFieldDefinitions(FieldDetailMap& extraFieldDetails) {
  ::LoadExtraFieldDefinitions(extraFieldDetails);
}

void FileFormatLoader::LoadCodeLists(const std::string& type, CodeListTable& codeLists) {
  const std::string path = RulePath(rulefile::kCodeLists.fileName);
  if (!rulefile::OpenForReading(path)) return;
  ForEachRow(path, texts_, key_, rulefile::kCodeLists, IgnoreHeader, [&](const Fields& f) {
    if (!f[1].empty() && f[1] != type) return true;
    const std::optional<CodePlace> place = CodePlaceFromName(f[4]);
    if (!place || f[2].empty()) return true;  // a place this program does not know: no check
    CodeListRow row;
    row.messageType = f[1];
    row.tag = f[2];
    row.qualifier = f[3];
    row.place = *place;
    std::string_view codes = f[5];
    while (!codes.empty()) {
      const std::size_t comma = codes.find(',');
      row.codes.emplace_back(codes.substr(0, comma));
      codes = comma == std::string_view::npos ? std::string_view() : codes.substr(comma + 1);
    }
    codeLists.Add(row, !row.messageType.empty());
    return true;
  });
}

int FileFormatLoader::LoadRuleSet(const std::string& type, const std::string& secondType, RuleSet& ruleSet) {
  const int rows = LoadStateTable(type, ruleSet.stateTable, ruleSet.formatSpecs);
  if (rows == 0) return 0;
  LoadDescriptions(type, std::string(), ruleSet.descriptionsByLevel, ruleSet.descriptionsByTag);
  if (!secondType.empty()) {
    LoadDescriptions(type, secondType, ruleSet.descriptionsByLevel, ruleSet.descriptionsByTag);
    LoadCancelledStateTable(type, secondType, ruleSet.stateTable, ruleSet.formatSpecs);
  }
  LoadFieldDetails(ruleSet.fieldDetails);
  LoadMLDetails(type, ruleSet.mlDetails);
  LoadQualifSpecs(type, ruleSet.qualifSpecs);
  LoadRuleEntries(type, ruleSet.ruleEntries);
  LoadCodeLists(type, ruleSet.codeLists);
  return rows;
}
