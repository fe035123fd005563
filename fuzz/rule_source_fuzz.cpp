// The rule compiler's readers on arbitrary text. The first input byte picks
// what the rest is:
//   0: rule source statements (formats with items, code lists, a message):
//      parsed, code lists compiled, each format's notation translated and
//      split into subfields with its items' spans, and its line layout made;
//   1: network rule tables (nvr), compiled against a small release read once
//      from the source below; a compiled table, written, must read back in
//      the plug-in's reader and write the same text;
//   2: a format notation on the first line, the lines of a field after it:
//      the notation translated, split and laid out; the layout matches the
//      lines, and a field made of lines that each fit their layout line in
//      order is accepted.
// Every outcome must be a result or the reader's own error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "base/Regex.h"
#include "plugins/corvatine/RuleFile.h"
#include "rules/FormatNotation.h"
#include "rules/LineLayout.h"
#include "rules/compiler/CodeListStatement.h"
#include "rules/compiler/NetworkRuleCompiler.h"
#include "rules/compiler/RuleSource.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A release small enough to read per run, with delimited sequences, generic
// fields with qualifiers, a field with options and formats with items.
constexpr std::string_view kRelease = R"(release FZ version="1" detail="fuzz"
format 16R "16c" "Start of Block"
  item "Block Name" code
format 16S "16c" "End of Block"
  item "Block Name" code
format 20 "16x" "Reference"
  item "Reference" text
format 20C ":4!c//16x" "Reference"
  item "Qualifier" code
  item "Reference" text
format 23B "4!c" "Bank Operation Code"
  item "Type" code
format 32A "6!n3!a15d" "Value Date, Currency Code, Amount"
  item "Date" date6
  item "Currency" currency
  item "Amount" amount
format 19A ":4!c//[N]3!a15d" "Amount"
  item "Qualifier" code
  item "Currency Code" currency
  item "Amount" amount
format 59 "[/34x]$4*35x" "Beneficiary"
  item "Account" text
  item "Name and Address" text
format 59A "[/34x]$4!a2!a2!c[3!c]" "Beneficiary"
  item "Account" text
  item "Identifier Code" bic
message MT999
field 1 20 M "Reference"
field 2 23B M
field 3 32A M
field 4 59a M options=A,-
sequence B M "Details" block=DET
  field 5 16R M
  field 6 20C M repeat
    qualifier SEME M
    qualifier PREV O
  sequence B1 O repeat "Amounts" block=AMT
    field 7 16R M
    field 8 19A M open
    field 9 16S M
  end
  field 10 16S M
end
)";

const rulec::ReleaseSource& Release() {
  static const rulec::ReleaseSource* release = [] {
    auto* source = new rulec::ReleaseSource();
    rulec::ParseRuleText(kRelease, "release.rules", *source);
    return source;
  }();
  return *release;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Translation, subfields and layout of one notation; the layout's verdict on
// the lines, when given.
void CheckNotation(std::string_view notation, const std::vector<int>& spans,
                   std::span<const std::string_view> values) {
  try {
    rulec::TranslateNotation(notation);
  } catch (const rulec::NotationError&) {
  }
  try {
    rulec::SubfieldsOf(notation, spans);
  } catch (const rulec::NotationError&) {
  }
  const LineLayout layout(notation);
  if (!layout.known() || values.empty()) return;
  const LineLayout::Verdict verdict = layout.Match(values);
  if (verdict.fault != LineLayout::Fault::kNone) {
    Check(verdict.line >= 1 && static_cast<std::size_t>(verdict.line) <= values.size());
  }

  // A field of one line per mandatory layout line, each taken from the given
  // lines that fit that layout line's own pattern, is a field of the format.
  std::vector<std::string_view> field;
  for (const LineLayout::Line& line : layout.lines()) {
    if (line.optional) continue;
    std::string_view witness;
    bool found = false;
    for (std::string_view value : values) {
      try {
        if (!regex::Search(*line.compiled, value)) continue;
      } catch (const RegexError&) {
        continue;  // the engine gave up on a limit
      }
      witness = value;
      found = true;
      break;
    }
    if (!found) return;
    field.push_back(witness);
  }
  if (field.empty()) return;
  Check(layout.Match(field).fault == LineLayout::Fault::kNone);
}

void CheckRuleSource(std::string_view text) {
  rulec::ReleaseSource source;
  try {
    rulec::ParseRuleText(text, "fuzz.rules", source);
  } catch (const rulec::RuleSourceError&) {
    return;
  }
  try {
    rulec::CompileCodeLists(source);
  } catch (const rulec::RuleSourceError&) {
  }
  for (const rulec::FormatDecl& format : source.formats) {
    std::vector<int> spans;
    for (const rulec::ItemDecl& item : format.items) spans.push_back(item.span);
    CheckNotation(format.notation, spans, {});
  }
}

void CheckNetworkRules(std::string_view text) {
  nvr::RuleFile compiled;
  try {
    rulec::CompileNetworkRuleText(std::string(text), "nvr/fuzz.rules", Release(), compiled);
  } catch (const rulec::RuleSourceError&) {
    return;
  }
  const std::string written = nvr::WriteRuleFile(compiled);
  nvr::RuleFile read;
  try {
    read = nvr::ReadRuleFile(written);
  } catch (const nvr::RuleFileError&) {
    __builtin_trap();  // the compiler wrote a file the plug-in refuses
  }
  Check(nvr::WriteRuleFile(read) == written);
}

void CheckLayout(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  CheckNotation(lines[0], {}, std::span<const std::string_view>(lines).subspan(1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("rule_source_fuzz");
  Release();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: CheckRuleSource(body); break;
    case 1: CheckNetworkRules(body); break;
    default: CheckLayout(body); break;
  }
  return 0;
}
