#include "rules/RuleSet.h"

namespace {

std::string Join3(std::string_view a, char separator, std::string_view b, std::string_view c) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size() + 2);
  key.append(a).push_back(separator);
  key.append(b).push_back(separator);
  key.append(c);
  return key;
}

}  // namespace

bool IsCancellationType(std::string_view type) {
  return type.size() == 5 && type.substr(0, 2) == "MT" && type[2] >= '1' && type[2] <= '9' &&
         type.substr(3) == "92";
}

std::string CancelledTypeOf(std::string_view textBlock) {
  constexpr std::string_view kTag = ":11S:";
  const auto pos = textBlock.find(kTag);
  if (pos == std::string_view::npos || textBlock.size() - pos - kTag.size() < 3) return std::string();
  return "MT" + std::string(textBlock.substr(pos + kTag.size(), 3));
}

void RuleSet::AddDescription(DescriptionMap& byLevel, DescriptionMap& byTag, const DescriptionRow& row) {
  byLevel.AddLast(LevelKey(row.DSCMsgType, row.DSCContend, row.DSCSeqLevel), row);
  byTag.AddLast(TagKey(row.DSCMsgType, row.DSCContend, row.DSCTagNo), row);
}

std::string RuleSet::LevelKey(std::string_view type, std::string_view contend, std::string_view seqLevel) {
  return Join3(type, ',', contend, seqLevel);
}

std::string RuleSet::TagKey(std::string_view type, std::string_view contend, std::string_view tagNo) {
  return Join3(type, '_', contend, tagNo);
}

std::string RuleSet::FormatKey(const FormatSpecRow& row, bool secom) {
  return secom ? Join3(row.FMTTag, '_', row.FMTMsgType, row.FMTTagNo) : row.FMTTag;
}

std::string RuleSet::FormatKey(const StateTableRow& row, bool secom) {
  return secom ? Join3(row.FSMTagValue, '_', row.FSMMsgType, row.FSMTagNo) : row.FSMTagValue;
}
