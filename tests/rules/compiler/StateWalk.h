// Test helper: follows a state table field by field the way the text block
// state machine chooses rows (first row of the state whose tag equals the
// field's tag, whose first-line pattern matches, and, for "start" and "end"
// rows, whose FSMContend equals the value; an "END" row lets the message end),
// and builds the sequence tree the markers describe. Only what the rule rows
// decide is followed: no line checks, qualifier checks or decomposition.
//
// Walk returns "" and fills *tree when the fields are accepted, else a short
// reason. The tree reads like "GENL[16R 20C LINK[16R 20C 16S] 16S] 35B":
// a sequence is its name and its children in brackets.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/Regex.h"
#include "rules/RuleTables.h"
#include "rules/compiler/ReleaseCompiler.h"

namespace statewalk {

// State tables of a compiled release by type and state, with each row's
// first-line pattern as the loader copies it from the format.
using StateTables = std::map<std::string, std::map<int, std::vector<StateTableRow>>>;
inline StateTables StateTablesOf(const rulec::CompiledRelease& release) {
  std::map<std::string, const FormatSpecRow*> formats;
  for (const FormatSpecRow& row : release.formatSpecs) formats.emplace(row.FMTTag, &row);
  StateTables tables;
  for (const rulec::DerivedMessage& message : release.messages) {
    for (StateTableRow row : message.stateRows) {
      const auto format = formats.find(row.FSMTagValue);
      if (format != formats.end()) row.FMTRegExpr = format->second->FMTRegExpr;
      tables[message.type][row.FSMState].push_back(row);
    }
  }
  return tables;
}

struct Field {
  std::string tag;
  std::string value;  // first line after the tag
};

struct Node {
  std::string name;
  bool sequence = false;
  std::vector<Node> children;
};

inline std::string Render(const std::vector<Node>& nodes) {
  std::string out;
  for (const Node& node : nodes) {
    if (!out.empty()) out += " ";
    out += node.name;
    if (node.sequence) out += "[" + Render(node.children) + "]";
  }
  return out;
}

// The fields of a text block ("{4:" ... "-}" or the bare lines).
inline std::vector<Field> FieldsOf(const std::string& block) {
  std::vector<Field> fields;
  std::size_t start = 0;
  while (start < block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string::npos) end = block.size();
    std::string line = block.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    RegexGroup tag;
    if (regex::Search("^:([0-9]{2}[A-Z]{0,1}):", line, &tag)) {
      fields.push_back({std::string(tag.text), line.substr(tag.text.size() + 2)});
    }
    start = end + 1;
  }
  return fields;
}

class Walker {
 public:
  explicit Walker(const std::map<int, std::vector<StateTableRow>>& states) : states_(states) {}

  std::string Walk(const std::vector<Field>& fields, std::string* tree) {
    int state = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Field& field = fields[i];
      const StateTableRow* taken = nullptr;
      bool mayEnd = false;
      const auto rows = states_.find(state);
      if (rows != states_.end()) {
        for (const StateTableRow& row : rows->second) {
          if (row.FSMTagValue == "END") {
            mayEnd = true;
            continue;
          }
          if (row.FSMTagValue != field.tag) continue;
          if (!regex::Search(row.FMTRegExpr, field.value)) {
            return "field " + std::to_string(i + 1) + " :" + field.tag + ":" + field.value + " does not fit " +
                   row.FMTRegExpr;
          }
          const bool delimiter = row.FSMSeqMarker == "start" || row.FSMSeqMarker == "end";
          if (delimiter && row.FSMContend != field.value) continue;
          taken = &row;
          break;
        }
      }
      if (taken == nullptr) {
        if (mayEnd) break;
        return "field " + std::to_string(i + 1) + " :" + field.tag + ":" + field.value + " not expected in state " +
               std::to_string(state);
      }
      std::string error = Place(*taken, field);
      if (!error.empty()) return error;
      state = taken->FSMNextState;
    }
    bool mayEnd = false;
    const auto rows = states_.find(state);
    if (rows != states_.end()) {
      for (const StateTableRow& row : rows->second) mayEnd = mayEnd || row.FSMTagValue == "END";
    }
    if (!mayEnd) return "unexpected end of message in state " + std::to_string(state);
    SettleAll();
    *tree = Render(top_);
    return "";
  }

 private:
  void Attach(Node node, int level) {
    if (level <= 1 || open_.count(level - 1) == 0) {
      top_.push_back(std::move(node));
    } else {
      open_[level - 1].children.push_back(std::move(node));
    }
  }
  // Closes every open sequence at the level or deeper, innermost first.
  void CloseFrom(int level) {
    while (!open_.empty() && open_.rbegin()->first >= level) {
      auto it = std::prev(open_.end());
      Node node = std::move(it->second);
      const int at = it->first;
      open_.erase(it);
      Attach(std::move(node), at);
    }
  }
  void SettleAll() { CloseFrom(0); }

  std::string Place(const StateTableRow& row, const Field& field) {
    const int level = row.FSMRepLevel;
    Node leaf{field.tag, false, {}};
    const std::string& marker = row.FSMSeqMarker;
    if (marker != "mul_start") running_ = false;
    if (marker == "start") {
      CloseFrom(level);
      open_[level] = Node{row.FSMContend, true, {leaf}};
      return "";
    }
    if (marker == "end") {
      if (open_.count(level) == 0) return "end of " + row.FSMContend + " without its start";
      open_[level].children.push_back(leaf);
      CloseFrom(level);
      return "";
    }
    if (marker == "seq_start" || (marker == "mul_start" && !running_)) {
      running_ = marker == "mul_start";
      CloseFrom(level);
      open_[level] = Node{row.FSMTagValue, true, {leaf}};
      return "";
    }
    if (level == 0) {
      CloseFrom(1);
      top_.push_back(leaf);
      return "";
    }
    if (open_.count(level) == 0) return "field " + field.tag + " at level " + std::to_string(level) + " outside a sequence";
    open_[level].children.push_back(leaf);
    return "";
  }

  const std::map<int, std::vector<StateTableRow>>& states_;
  std::vector<Node> top_;
  std::map<int, Node> open_;
  bool running_ = false;
};

}  // namespace statewalk
