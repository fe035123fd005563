#include "parser/QualifierChecks.h"

#include <algorithm>
#include <cstddef>
#include <span>


namespace {

constexpr int kNoKind = -1;
constexpr std::string_view kPlaceholderDescription = "Qualifier Description";

// One row of the key (by QLFLoadSeq), or the start or the end marker.
struct Node {
  std::string_view qualifier;
  std::string_view option;
  std::uint64_t packed = kUnpackedQualifier;
  int kind = 0;
};

// Buffers reused by every check of this thread.
struct Scratch {
  std::vector<const QualifSpecRow*> rows;  // the key's rows by QLFLoadSeq
  std::vector<Node> nodes;                 // [0] start, 1..n rows, n+1 end marker
  std::vector<unsigned char> links;        // links[from * count + to]
  std::vector<const QualifierEntry*> byPosition;
};

Scratch& TheScratch() {
  thread_local Scratch scratch;
  return scratch;
}

bool SameQualifier(const Node& node, const QualifierEntry& entry) {
  if (node.packed != kUnpackedQualifier || entry.packed != kUnpackedQualifier) return node.packed == entry.packed;
  return node.qualifier == entry.qualifier;
}

// The key's rows in ascending QLFLoadSeq (load order among equals) as nodes
// 1..n, with the start before and the end marker after them.
void BuildNodes(const RuleSet& ruleSet, std::string_view key, Scratch& s) {
  s.rows.clear();
  for (const QualifSpecRow& row : ruleSet.qualifSpecs.Find(key)) s.rows.push_back(&row);
  // Insertion sort: stable, allocates nothing, and keys hold few rows that
  // are nearly always in order already.
  for (std::size_t i = 1; i < s.rows.size(); ++i) {
    const QualifSpecRow* row = s.rows[i];
    std::size_t j = i;
    for (; j > 0 && s.rows[j - 1]->QLFLoadSeq > row->QLFLoadSeq; --j) s.rows[j] = s.rows[j - 1];
    s.rows[j] = row;
  }
  s.nodes.clear();
  s.nodes.push_back(Node{});
  for (const QualifSpecRow* row : s.rows) {
    s.nodes.push_back({row->QLFQualifier, row->QLFOption, PackQualifier(row->QLFQualifier), row->QLFMandatory});
  }
  s.nodes.push_back({"ZZZ", "*", PackQualifier("ZZZ"), 1});
}

std::span<const Node> RowNodes(const Scratch& s) {
  return std::span<const Node>(s.nodes).subspan(1, s.nodes.size() - 2);
}

bool InGroup(const Node& node, const QualifierGroup& group) {
  for (const QualifierEntry& entry : group.entries) {
    if (SameQualifier(node, entry)) return true;
  }
  return false;
}

QualifierVerdict Fail(SwiftParsedMessage& message, std::vector<std::string>& logLines, const std::string& text,
                      const QualifierGroup* listed) {
  message.errorText += text;
  if (listed != nullptr) {
    message.errorText += "\r\n>> Qualifier(s) checked: ";
    for (const QualifierEntry& entry : listed->entries) {
      message.errorText += entry.qualifier;
      message.errorText += ' ';
    }
    message.errorText += "\r\n";
  }
  logLines.push_back(text);
  return QualifierVerdict::kFailed;
}

std::string TagText(std::string_view key, std::string_view middle, std::string_view qualifier,
                    std::string_view tail) {
  std::string text = "Tag ";
  text += QualifierTagText(key);
  text += middle;
  text += qualifier;
  text += tail;
  return text;
}

QualifierVerdict CheckMandatory(SwiftParsedMessage& message, std::string_view key, const QualifierGroup& group,
                                std::span<const Node> rows, std::vector<std::string>& logLines) {
  constexpr std::string_view kOrListMissing = ": One of the mandatory qualifiers out of a OR-list is missing. ";
  int previousKind = kNoKind;
  bool listFound = false;
  for (const Node& row : rows) {
    if (row.qualifier.empty()) {
      listFound = false;
      previousKind = kNoKind;
      continue;
    }
    if (previousKind == 3 && row.kind != 3 && !listFound) {
      return Fail(message, logLines, TagText(key, kOrListMissing, "", ""), &group);
    }
    if (row.kind != 3) listFound = false;
    if (row.kind == 1 && !InGroup(row, group)) {
      return Fail(message, logLines, TagText(key, ": Mandatory qualifier ", row.qualifier, " is missing. "), &group);
    }
    if (row.kind == 3 && InGroup(row, group)) listFound = true;
    previousKind = row.kind;
  }
  if (previousKind == 3 && !listFound) return Fail(message, logLines, TagText(key, kOrListMissing, "", ""), &group);
  return QualifierVerdict::kPassed;
}

QualifierVerdict CheckUnknown(SwiftParsedMessage& message, std::string_view key, const QualifierGroup& group,
                              std::span<const Node> rows, std::vector<std::string>& logLines) {
  for (const QualifierEntry& entry : group.entries) {
    const bool listed =
        std::any_of(rows.begin(), rows.end(), [&](const Node& row) { return SameQualifier(row, entry); });
    if (!listed) {
      return Fail(message, logLines, TagText(key, ": Unknown qualifier ", entry.qualifier, " found. "), nullptr);
    }
  }
  return QualifierVerdict::kPassed;
}

// Successor links of the order check. Node 0 is the start, nodes 1..n the
// rows, node n+1 the end marker (kind 1). For each node N the nodes before it
// are scanned nearest first: optional rows link to N and let the scan go on,
// a mandatory row links to N and ends it, list members (kinds 2 and 3) link
// to N unless N is a member of a list of the same kind.
void BuildLinks(Scratch& s, std::size_t count) {
  s.links.assign(count * count, 0);
  for (std::size_t n = 1; n < count; ++n) {
    const int nKind = s.nodes[n].kind;
    int restriction = kNoKind;
    std::size_t p = n;
    while (true) {
      if (p == 1) {
        s.links[n] = 1;  // from the start
        break;
      }
      --p;
      const int pKind = s.nodes[p].kind;
      if (restriction != kNoKind && pKind != restriction) break;
      if (pKind == 0) {
        s.links[p * count + n] = 1;
      } else if (pKind == 1) {
        s.links[p * count + n] = 1;
        break;
      } else if (pKind == 2) {
        if (nKind == 0 || nKind == 1 || nKind == 3) s.links[p * count + n] = 1;
        if (nKind == 3) restriction = 3;
      } else if (pKind == 3) {
        if (nKind == 0 || nKind == 1 || nKind == 2) s.links[p * count + n] = 1;
        if (nKind == 2) restriction = 3;
      }
    }
  }
}

bool OptionAllowed(char option, std::string_view allowed) {
  return option == '\0' || allowed.find(option) != std::string_view::npos;
}

QualifierVerdict CheckOrder(SwiftParsedMessage& message, std::string_view key, const QualifierGroup& group,
                            std::vector<std::string>& logLines, Scratch& s) {
  const std::size_t count = s.nodes.size();
  const std::size_t endNode = count - 1;
  BuildLinks(s, count);

  s.byPosition.clear();
  for (const QualifierEntry& entry : group.entries) s.byPosition.push_back(&entry);
  std::sort(s.byPosition.begin(), s.byPosition.end(),
            [](const QualifierEntry* a, const QualifierEntry* b) { return a->position < b->position; });

  std::size_t current = 0;
  for (const QualifierEntry* entry : s.byPosition) {
    bool taken = false;
    for (std::size_t to = 1; to < count && !taken; ++to) {
      if (!s.links[current * count + to]) continue;
      if (to == endNode) {
        return Fail(message, logLines,
                    TagText(key, ": Qualifier ", entry->qualifier, " is in wrong order or not valid. "), nullptr);
      }
      const Node& node = s.nodes[to];
      if (SameQualifier(node, *entry) && OptionAllowed(entry->option, node.option)) {
        current = to;
        taken = true;
      }
    }
    if (!taken) {
      return Fail(message, logLines, TagText(key, ": Qualifier ", entry->qualifier, " is not in correct order. "),
                  nullptr);
    }
  }
  return QualifierVerdict::kPassed;
}

}  // namespace

std::uint64_t PackQualifier(std::string_view qualifier) {
  if (qualifier.size() > 7) return kUnpackedQualifier;
  std::uint64_t packed = qualifier.size();
  for (char c : qualifier) packed = (packed << 8) | static_cast<unsigned char>(c);
  return packed;
}

char OptionLetterOf(std::string_view tag) { return tag.size() == 3 ? tag[2] : '\0'; }

std::string QualifierTagText(std::string_view key) {
  std::string text(key.size() > 6 ? key.substr(6, 2) : std::string_view());
  text += '_';
  return text;
}

void QualifierGroup::Add(std::string_view qualifier, std::string_view tag) {
  ++counter;
  auto it = std::lower_bound(entries.begin(), entries.end(), qualifier,
                             [](const QualifierEntry& e, std::string_view q) { return e.qualifier < q; });
  if (it == entries.end() || it->qualifier != qualifier) {
    it = entries.insert(it, QualifierEntry{});
    it->qualifier.assign(qualifier);
    it->packed = PackQualifier(qualifier);
  }
  it->option = OptionLetterOf(tag);
  it->position = counter;
}

const QualifierEntry* QualifierGroup::Find(std::string_view qualifier) const {
  auto it = std::lower_bound(entries.begin(), entries.end(), qualifier,
                             [](const QualifierEntry& e, std::string_view q) { return e.qualifier < q; });
  return it != entries.end() && it->qualifier == qualifier ? &*it : nullptr;
}

QualifierVerdict UpdateQualifierGroup(QualifierGroup& group, std::string_view rowQualifierKey,
                                      std::string_view fieldQualifier, std::string_view tag,
                                      SwiftParsedMessage& message, const RuleSet& ruleSet,
                                      const ParserSettings& settings, std::vector<std::string>& logLines) {
  if (!group.key.empty() && group.key != rowQualifierKey) {
    if (CheckQualifierGroup(message, group.key, group, ruleSet, settings, logLines) == QualifierVerdict::kFailed) {
      return QualifierVerdict::kFailed;
    }
    group.Clear();
  }
  if (group.key.empty() || fieldQualifier.empty()) {
    group.Clear();
    group.key.clear();
  }
  if (!fieldQualifier.empty()) {
    // The group holds the fields of this key met so far: a qualifier already
    // there is a repetition.
    if (group.Find(fieldQualifier) != nullptr) {
      const QualifSpecRow* spec = QualifierSpec(ruleSet, rowQualifierKey, fieldQualifier);
      if (spec != nullptr && spec->QLFRepeatable == 0) {
        return Fail(message, logLines,
                    TagText(rowQualifierKey, ": Qualifier ", fieldQualifier, " is not repeatable but found again. "),
                    nullptr);
      }
    }
    group.Add(fieldQualifier, tag);
    if (group.counter == 1) group.key.clear();
  }
  return QualifierVerdict::kPassed;
}

QualifierVerdict CheckQualifierGroup(SwiftParsedMessage& message, std::string_view key, const QualifierGroup& group,
                                     const RuleSet& ruleSet, const ParserSettings& settings,
                                     std::vector<std::string>& logLines) {
  Scratch& s = TheScratch();
  BuildNodes(ruleSet, key, s);
  const std::span<const Node> rows = RowNodes(s);
  if (CheckMandatory(message, key, group, rows, logLines) == QualifierVerdict::kFailed) {
    return QualifierVerdict::kFailed;
  }
  if (CheckUnknown(message, key, group, rows, logLines) == QualifierVerdict::kFailed) {
    return QualifierVerdict::kFailed;
  }
  if (!settings.ignoreOrderErrors && rows.size() >= 2) return CheckOrder(message, key, group, logLines, s);
  return QualifierVerdict::kPassed;
}

const QualifSpecRow* QualifierSpec(const RuleSet& ruleSet, std::string_view key, std::string_view qualifier) {
  for (const QualifSpecRow& row : ruleSet.qualifSpecs.Find(key)) {
    if (row.QLFQualifier == qualifier) return &row;
  }
  return nullptr;
}

const QualifSpecRow* QualifierDescription(const RuleSet& ruleSet, std::string_view key,
                                          std::string_view qualifier) {
  const QualifSpecRow* row = QualifierSpec(ruleSet, key, qualifier);
  return row == nullptr || row->QLFShortDesc == kPlaceholderDescription ? nullptr : row;
}
