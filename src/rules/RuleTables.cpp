#include "rules/RuleTables.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

std::mutex& LazySharedText::Mutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

int ToCount(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');  // at most three digits
  return value;
}

// Searches a fixed pattern; a text the engine cannot evaluate counts as no match.
bool SearchFixed(std::string_view pattern, std::string_view text, std::span<RegexGroup> groups) {
  try {
    return regex::Search(regex::Compile(pattern), text, groups);
  } catch (const RegexError&) {
    return false;
  }
}

std::string AfterLastUnderscore(const std::string& text) {
  const auto pos = text.rfind('_');
  return pos == std::string::npos ? std::string() : text.substr(pos + 1);
}

}  // namespace

FormatContentLimits FormatContentLimits::Of(std::string_view content) {
  FormatContentLimits limits;
  limits.allowsContinuation = Contains(content, "and") || Contains(content, "AND") || Contains(content, "*");
  if (!Contains(content, "*")) return limits;  // neither group can match

  std::array<RegexGroup, 2> count;
  if (SearchFixed("^([0-9]{1,3})[*][0-9]{1,3}x.*$|^.*[^0-9]([0-9]{1,3})[*][0-9]{1,3}x.*$", content, count)) {
    limits.maxLines = ToCount(count[0].matched ? count[0].text : count[1].text);
    if (Contains(content, "and")) ++limits.maxLines;
  }
  std::array<RegexGroup, 1> width;
  if (SearchFixed("^.*[0-9]{1,3}[*]([0-9]{1,3})x.*$", content, width)) limits.lineWidth = ToCount(width[0].text);
  return limits;
}

SeqMarkerKind SeqMarkerKindOf(std::string_view marker) {
  if (marker.empty()) return SeqMarkerKind::kNone;
  if (marker == "start") return SeqMarkerKind::kStart;
  if (marker == "end") return SeqMarkerKind::kEnd;
  if (marker == "seq_start") return SeqMarkerKind::kSeqStart;
  if (marker == "mul_start") return SeqMarkerKind::kMulStart;
  return SeqMarkerKind::kOther;
}

void FormatSpecRow::Prepare() {
  contentLimits = FormatContentLimits::Of(FMTContent);
  conditionalRegExpr = Contains(FMTRegExpr, "?IF<");
}

void StateTableRow::CopyFormatValues(const FormatSpecRow& spec) {
  FMTRegExpr = spec.FMTRegExpr;
  FMTDescription = spec.FMTDescription;
  FMTContent = spec.FMTContent;
  FMTFstLineCond = spec.FMTFstLineCond;
  FMTSecLineCond = spec.FMTSecLineCond;
  FMTMoreLines = spec.FMTMoreLines;
  FMTMoreRegex = spec.FMTMoreRegex;
  FMTRuleChecks = spec.FMTRuleChecks;
  FMTRuleApplied = spec.FMTRuleApplied;
}

void StateTableRow::Prepare() {
  isEnd = FSMTagValue == "END";
  seqMarkerKind = SeqMarkerKindOf(FSMSeqMarker);
  contentLimits = FormatContentLimits::Of(FMTContent);
  conditionalRegExpr = Contains(FMTRegExpr, "?IF<");
  switch (seqMarkerKind) {
    case SeqMarkerKind::kStart:
      levelDescriptionKey = FSMMsgType + "," + FSMContend + "," + std::to_string(FSMRepLevel);
      break;
    case SeqMarkerKind::kSeqStart:
    case SeqMarkerKind::kMulStart:
      levelDescriptionKey = FSMMsgType + "," + FSMTagValue + ",0";
      break;
    default:
      levelDescriptionKey.clear();
      break;
  }
  tagDescriptionKey = FSMMsgType + "_" + FSMTagValue + "_" + FSMTagNo;
  mlDetailKey = FSMMsgType + "_" + FSMTagValue + "_" + AfterLastUnderscore(FSMQualifier);
}

void FieldDetailRow::Prepare() {
  const std::string_view text = FLDRegExp;
  lineSelector = kEveryLine;
  patternOffset = 0;
  if (Contains(text, "$LINE")) {
    const char digit = text.size() > 5 ? text[5] : '\0';
    lineSelector = digit >= '1' && digit <= '9' ? digit - '0' : kNoLine;
    patternOffset = std::min<std::size_t>(7, text.size());
  } else if (Contains(text, "$LASTLINE$")) {
    lineSelector = kLastLine;
    patternOffset = std::min<std::size_t>(10, text.size());
  }
  requiresDecimalComma = Contains(text, "+,{0,1}");
}

void ReplaceApostrophes(std::string& text) {
  for (char& c : text) {
    if (c == '\'') c = ' ';
  }
}
