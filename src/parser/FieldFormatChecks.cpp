#include "parser/FieldFormatChecks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/MessageBox.h"
#include "base/Regex.h"

namespace fieldformat {
namespace {

bool HasCode(std::string_view list, std::string_view code) {
  while (!list.empty()) {
    const auto cut = list.find(';');
    if (list.substr(0, cut) == code) return true;
    if (cut == std::string_view::npos) break;
    list.remove_prefix(cut + 1);
  }
  return false;
}

// Searches one of the row's lazily compiled patterns, showing a failure.
template <class Get>
bool RowMatches(const std::string& text, Get get, std::string_view value) {
  return WithPatternErrorShown(text, [&] { return regex::Search(get(), value); });
}

// The distinct entries of the state (tag, or tag_type_tagno for Secom), sorted.
std::vector<std::string> StateEntries(std::span<const StateTableRow> rows, bool secom) {
  std::vector<std::string> entries;
  for (const StateTableRow& row : rows) {
    if (row.isEnd) continue;
    entries.push_back(secom ? RuleSet::FormatKey(row, true) : row.FSMTagValue);
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  return entries;
}

}  // namespace

void ShowPatternError(std::string_view pattern, const char* engineText) {
  ShowMessage(regex::EvaluationErrorText(pattern, engineText), msgbox::kIconWarning);
}

bool AllowsContinuation(const RuleSet& rules, std::string_view tag, std::string_view messageType, bool secom) {
  if (!secom) {
    const FormatSpecRow* spec = rules.formatSpecs.Find(tag);
    return spec != nullptr && (spec->contentLimits.allowsContinuation || spec->Layout().allowsContinuation());
  }
  for (const auto& [key, spec] : rules.formatSpecs) {
    if (spec.FMTTag == tag && spec.FMTMsgType == messageType &&
        (spec.contentLimits.allowsContinuation || spec.Layout().allowsContinuation())) {
      return true;
    }
  }
  return false;
}

std::string ResolveConditionalPattern(std::string_view pattern, std::string_view firstLineValue) {
  static constexpr char kParts[] = "^[?]IF[<](.*)[>][<](.*)[>][<](.*)[>]$";
  std::array<RegexGroup, 3> parts;
  if (!regex::Search(regex::Compile(kParts), pattern, parts)) {
    // Fewer than three parts: the parts that are there count as given.
    static constexpr char kTwoParts[] = "^[?]IF[<](.*)[>][<](.*)[>]$";
    static constexpr char kOnePart[] = "^[?]IF[<](.*)[>]$";
    if (!regex::Search(regex::Compile(kTwoParts), pattern, std::span(parts.data(), 2))) {
      regex::Search(regex::Compile(kOnePart), pattern, std::span(parts.data(), 1));
    }
  }
  static constexpr const char* kMissing[] = {
      "Condition missing in conditional regular expression ",
      "first expression missing in conditional regular expression ",
      "Second expression missing in conditional regular expression ",
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i].matched || parts[i].text.empty()) {
      ShowMessage(std::string(kMissing[i]) + std::string(pattern) + ".", msgbox::kIconWarning);
      return std::string();
    }
  }
  const std::string_view condition = parts[0].text;
  const bool found = WithPatternErrorShown(
      condition, [&] { return regex::Search(regex::Compile(condition), firstLineValue); });
  return std::string(found ? parts[1].text : parts[2].text);
}

LineCheckResult CheckFieldLines(const StateTableRow& row, std::span<const std::string_view> values) {
  const std::size_t n = values.size();
  const bool hasFst = !row.FMTFstLineCond.empty();
  const bool hasSec = !row.FMTSecLineCond.empty();
  auto fst = [&](std::string_view value) {
    return RowMatches(row.FMTFstLineCond, [&]() -> const CompiledPattern& { return row.FstLineCondPattern(); },
                      value);
  };
  auto sec = [&](std::string_view value) {
    return RowMatches(row.FMTSecLineCond, [&]() -> const CompiledPattern& { return row.SecLineCondPattern(); },
                      value);
  };

  if (n == 1 && hasFst && hasSec && HasCode(row.FMTRuleChecks, "SLM") && fst(values[0])) {
    return {1, "Applied format of tag " + row.FMTDescription + " requests at least a second line." +
                   kSeeAllowedFormats};
  }
  if (n >= 2 && hasFst && hasSec && fst(values[0]) && !sec(values[1])) return {2, kSecondLineNotAllowedHint};
  if (n >= 2 && !hasFst && hasSec) {
    for (std::size_t i = 1; i < n; ++i) {
      if (!sec(values[i])) return {static_cast<int>(i + 1), kAllLinesHint};
    }
  }
  const LineLayout& layout = row.Layout();
  if (layout.known()) {
    const LineLayout::Verdict verdict = layout.Match(values);
    switch (verdict.fault) {
      case LineLayout::Fault::kNone:
        return {};
      case LineLayout::Fault::kTooManyLines:
        return {verdict.line, kTooManyLinesHint};
      case LineLayout::Fault::kMissingLine:
        return {verdict.line, "Applied format of tag " + row.FMTDescription +
                                  (values.size() == 1 ? " requests at least a second line." : " requests more lines.") +
                                  kSeeAllowedFormats};
      case LineLayout::Fault::kNoValidData:
        return {verdict.line, kNoValidDataHint};
    }
  }
  const FormatContentLimits& limits = row.contentLimits;
  if (limits.maxLines >= 0 && n > static_cast<std::size_t>(limits.maxLines)) {
    return {static_cast<int>(n), kTooManyLinesHint};
  }
  if (limits.lineWidth >= 0) {
    // "^.{0,W}$" on a line without line feeds: at most W characters.
    for (std::size_t i = 1; i < n; ++i) {
      if (values[i].size() > static_cast<std::size_t>(limits.lineWidth)) return {static_cast<int>(i + 1), kNoValidDataHint};
    }
  }
  return {};
}

std::string BuildAllowedFormatList(const RuleSet& rules, std::span<const StateTableRow> stateRows,
                                   std::string_view tagFilter, bool secom) {
  std::string list;
  for (const std::string& entry : StateEntries(stateRows, secom)) {
    const FormatSpecRow* spec = rules.formatSpecs.Find(entry);
    if (!tagFilter.empty() && (spec == nullptr || spec->FMTTag != tagFilter)) continue;
    if (spec == nullptr) {
      list += entry;
      list += "\r\n";
      continue;
    }
    list += ' ';
    list += spec->FMTTag;
    list += " - ";
    list += spec->FMTDescription;
    if (!spec->FMTContent.empty()) {
      list += ", Format ";
      list += spec->FMTContent;
    }
    list += "\r\n";
  }
  return list;
}

}  // namespace fieldformat
