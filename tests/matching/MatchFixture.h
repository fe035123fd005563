// Hand-built sets for the comparison tests: messages with a given match key
// and fields whose lines hold String attributes, put into MatchData with the
// keys computed, compared through the indexed and the plain-scan comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matching/IndexedComparer.h"
#include "matching/MatchData.h"
#include "matching/PlainScan.h"
#include "model/SwiftParsedMessage.h"

namespace matchtest {

// A field whose lines hold one String attribute per value.
inline FieldDraft F(const std::string& tag, const std::string& qualifier,
                    const std::vector<std::vector<std::string>>& lines, int dataType = 0) {
  FieldDraft field;
  field.tag = tag;
  field.qualifier = qualifier;
  field.shortDescription = SharedText(tag + " field");
  for (const auto& values : lines) {
    LineDraft line;
    for (const std::string& v : values) {
      line.value += v;
      line.attributes.push_back({v, {}, dataType, {}, 1});
    }
    field.lines.push_back(std::move(line));
  }
  return field;
}

inline SequenceDraft S(const std::string& name, const std::vector<ItemDraft>& children, int level = 1) {
  SequenceDraft s;
  s.name = name;
  s.shortDescription = SharedText("Sequence " + name);
  s.children = children;
  s.level = level;
  // A field's level is its sequence's.
  for (ItemDraft& child : s.children) {
    if (auto* field = std::get_if<FieldDraft>(&child.item)) field->level = level;
  }
  return s;
}

inline SwiftParsedMessage M(const std::string& type, const std::string& matchKey, const std::vector<ItemDraft>& items) {
  SwiftParsedMessage m;
  m.messageType = type;
  m.description = SharedText("Test " + type);
  m.SetBlockTexts("{1:F01BANKBEBBAXXX0000000000}", "", "", "", "");
  for (const ItemDraft& item : items) m.AddItem(item);
  m.matchKey = matchKey;
  return m;
}

struct Rule {
  std::string type, keyStart, expression;
};

inline std::unique_ptr<matching::MatchData> Data(std::vector<SwiftParsedMessage> master,
                                                 std::vector<SwiftParsedMessage> compare,
                                                 matching::MatchSide side = matching::MatchSide::kMasterRows,
                                                 const std::vector<Rule>& rules = {}) {
  auto data = std::make_unique<matching::MatchData>();
  data->side = side;
  data->masterSelection = {{"1"}, "master.fin"};
  data->compareSelection = {{"2"}, "compare.fin"};
  for (auto& m : master) data->master.import.messages.push_back(std::move(m));
  for (auto& m : compare) data->compare.import.messages.push_back(std::move(m));
  matching::ComputeAttributeKeys(data->master);
  matching::ComputeAttributeKeys(data->compare);
  int id = 0;
  for (const Rule& r : rules) EXPECT_TRUE(data->rules.AddRule(++id, r.type, r.keyStart, r.expression));
  return data;
}

// The first line of the row message's n-th top-level field.
inline FieldLine FirstLine(const matching::MatchData& data, std::uint32_t row, std::size_t field = 0) {
  const SwiftParsedMessage& m = data.Rows().Message(row);
  return m.items()[field].AsField()->lines()[0];
}

// "state|text|differences|warnings"
inline std::string Show(const matching::LineComparison& c) {
  return std::to_string(c.state) + "|" + c.otherText + "|" + std::to_string(c.differences) + "|" +
         std::to_string(c.warnings);
}

}  // namespace matchtest
