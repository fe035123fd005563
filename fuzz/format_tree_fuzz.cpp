// The message format tree from rule entries and qualifier rows of any content
// (a format database from elsewhere may hold any levels, markers and keys):
// the tree is built and walked, never a crash.
//
// Input: one row per line, fields separated by '|'. "Q|key|qualifier|options"
// is a qualifier row; any other line a rule entry
// "status|tag|tag number|level|start rep|block|marker|content options".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzScratch.h"
#include "rules/FormatTree.h"
#include "rules/RuleFileFormat.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("format_tree_fuzz");
  return 0;
}

namespace {

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find('|', start);
    fields.emplace_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  RuleEntryList entries;
  QualifSpecMap qualifiers;
  FormatSpecMap formats;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::vector<std::string> f = Fields(text.substr(start, end - start));
    start = end + 1;
    f.resize(8);
    if (f[0] == "Q") {
      QualifSpecRow row;
      row.QLFKey = f[1];
      row.QLFQualifier = f[2];
      row.QLFOption = f[3];
      qualifiers.Add(row.QLFKey, row);
      continue;
    }
    RuleEntryRow entry;
    entry.RULStatus = f[0];
    entry.RULTag = f[1];
    entry.RULTagNo = f[2];
    entry.RULLevel = rulefile::ToInt(f[3]);
    entry.RULStartRep = rulefile::ToInt(f[4]);
    entry.RULRepetitiveBlock = rulefile::ToInt(f[5]);
    entry.SeqMarker = f[6];
    entry.RULContentOptions = f[7];
    entries.push_back(entry);
    FormatSpecRow spec;
    spec.FMTTag = entry.RULTag;
    spec.FMTDescription = f[7];
    formats.AddFirst(spec.FMTTag, spec);
  }
  FormatTree tree;
  BuildFormatTree("MT540", entries, formats, qualifiers, MessageTypeNameMap(), tree);
  std::size_t options = 0;
  for (const FormatElement* element : tree.Rows()) {
    for (const TagOption& option : element->options) options += option.qualifiers.size();
  }
  return options == static_cast<std::size_t>(-1) ? 1 : 0;
}
