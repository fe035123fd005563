#include "rules/ExtraRuleFiles.h"

#include <array>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "base/Regex.h"
#include "rules/RuleFileFormat.h"

namespace {

using rulefile::TrimLeftBlanks;
using rulefile::TrimRightBlanksCrLf;

// The file's bytes, or false with a warning when it cannot be opened.
bool ReadExtraFile(const std::string& path, std::string* text) {
  rulefile::FilePtr file = rulefile::OpenForReading(path);
  if (!file) {
    ShowWarning("Warning: Can't open extra format file " + path);
    return false;
  }
  if (!rulefile::ReadRest(file.get(), text)) THROW_SEXCEPTION("Error reading from file " + path + ".");
  return true;
}

// Compiles the pattern and tries it once; false (after the warning) when it
// does not compile. What the trial finds does not matter.
bool CheckPattern(const std::string& path, std::size_t line, std::string_view pattern) {
  try {
    const CompiledPattern& compiled = regex::Compile(pattern);
    try {
      regex::Search(compiled, "Test Zeile");
    } catch (const RegexError&) {
    }
    return true;
  } catch (const RegexError&) {
    ShowWarning("Invalid entry in Extra Rule File\n" + path + "\nLine " + std::to_string(line) + ", Expression\n" +
                std::string(pattern) + "\n is not valid and will be skiped.");
    return false;
  }
}

// Calls onLine(line number, fields, count) for every line that is not a comment.
template <class OnLine>
void ForEachDefinition(std::string_view text, OnLine&& onLine) {
  rulefile::LineReader reader(text, kMaxExtraLineLength, rulefile::LineReader::LongLines::kSplit);
  std::array<std::string_view, 9> fields;
  std::string_view line;
  while (reader.Next(&line)) {
    if (!line.empty() && line.front() == '#') continue;
    const std::size_t count = rulefile::SplitFields(line, fields);
    onLine(reader.LineNumber(), fields, count);
  }
}

std::string Trimmed(std::string_view field) { return std::string(TrimRightBlanksCrLf(TrimLeftBlanks(field))); }

}  // namespace

void ReadExtraFormatFile(const std::string& path, FormatSpecMap& extraFormatSpecs) {
  extraFormatSpecs.clear();
  std::string text;
  if (!ReadExtraFile(path, &text)) return;
  ForEachDefinition(text, [&](std::size_t lineNumber, const std::array<std::string_view, 9>& f, std::size_t count) {
    if (count < 3) return;
    FormatSpecRow row;
    row.FMTTag = Trimmed(f[0]);
    row.FMTContent = Trimmed(f[1]);
    row.FMTRegExpr = Trimmed(f[2]);
    if (count >= 4) row.FMTDescription = rulefile::TrimRightCrLf(TrimLeftBlanks(f[3]));
    if (!CheckPattern(path, lineNumber, row.FMTRegExpr)) return;
    const std::string tag = row.FMTTag;
    extraFormatSpecs.AddFirst(tag, std::move(row));
  });
}

void ReadExtraFieldFile(const std::string& path, FieldDetailMap& extraFieldDetails) {
  extraFieldDetails.clear();
  std::string text;
  if (!ReadExtraFile(path, &text)) return;
  ForEachDefinition(text, [&](std::size_t lineNumber, const std::array<std::string_view, 9>& f, std::size_t count) {
    if (count < 5) return;
    FieldDetailRow row;
    row.FLDRef = Trimmed(f[0]);
    row.FLDSeqNum = rulefile::ToInt(Trimmed(f[1]));
    row.FLDItemLabel = Trimmed(f[2]);
    row.FLDRegExp = Trimmed(f[3]);
    row.FLDType = rulefile::ToInt(Trimmed(f[4]));
    if (count >= 6) row.FLDSignRegExpr = Trimmed(f[5]);
    if (count >= 7) row.FLDCurrencyCheck = rulefile::ToInt(Trimmed(f[6]));
    if (count >= 8) row.FLDNumberCheck = rulefile::ToInt(Trimmed(f[7]));
    if (count >= 9) row.FLDCurMaxDecimals = rulefile::ToInt(Trimmed(f[8]));
    if (!CheckPattern(path, lineNumber, row.FLDRegExp)) return;
    if (!row.FLDSignRegExpr.empty() && !CheckPattern(path, lineNumber, row.FLDSignRegExpr)) return;
    const std::string ref = row.FLDRef;
    extraFieldDetails.Add(ref, std::move(row));
  });
}

void LoadExtraFormatDefinitions(FormatSpecMap& extraFormatSpecs) {
  const std::string path = SettingsStore::Instance().GetString("APPLICATION", "ExtraFormatFile");
  if (!path.empty()) ReadExtraFormatFile(path, extraFormatSpecs);
}

void LoadExtraFieldDefinitions(FieldDetailMap& extraFieldDetails) {
  const std::string path = SettingsStore::Instance().GetString("APPLICATION", "ExtraFieldFile");
  if (!path.empty()) ReadExtraFieldFile(path, extraFieldDetails);
}
