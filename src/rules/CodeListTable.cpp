#include "rules/CodeListTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, CodePlace>, 9> kPlaceNames = {{
    {"line", CodePlace::kLine},
    {"first", CodePlace::kFirst},
    {"slashed", CodePlace::kSlashed},
    {"sign13c", CodePlace::kSign13C},
    {"scheme", CodePlace::kScheme},
    {"mark", CodePlace::kMark},
    {"mark61", CodePlace::kMark61},
    {"type61", CodePlace::kType61},
    {"linenumber", CodePlace::kLineNumber},
}};

}  // namespace

std::optional<CodePlace> CodePlaceFromName(std::string_view name) {
  for (const auto& [text, place] : kPlaceNames) {
    if (text == name) return place;
  }
  return std::nullopt;
}

std::string_view CodePlaceName(CodePlace place) {
  for (const auto& [text, value] : kPlaceNames) {
    if (value == place) return text;
  }
  return "line";
}

CodeList::CodeList(const CodeListRow& row, bool typeSpecific)
    : qualifier_(row.qualifier), place_(row.place), typeSpecific_(typeSpecific), sorted_(row.codes) {
  std::sort(sorted_.begin(), sorted_.end());
  sorted_.erase(std::unique(sorted_.begin(), sorted_.end()), sorted_.end());
  for (const std::string& code : row.codes) {
    if (!allowed_.empty()) allowed_ += ", ";
    allowed_ += code;
  }
}

bool CodeList::Contains(std::string_view code) const {
  return std::binary_search(sorted_.begin(), sorted_.end(), code, std::less<>());
}

void CodeListTable::Add(const CodeListRow& row, bool typeSpecific) {
  std::vector<CodeList>& lists = byTag_[row.tag];
  for (CodeList& list : lists) {
    if (list.qualifier() != row.qualifier || list.place() != row.place) continue;
    if (list.typeSpecific() && !typeSpecific) return;
    list = CodeList(row, typeSpecific);
    return;
  }
  lists.emplace_back(row, typeSpecific);
}

const std::vector<CodeList>* CodeListTable::ListsOf(std::string_view tag) const {
  const auto found = byTag_.find(tag);
  return found == byTag_.end() ? nullptr : &found->second;
}
