#include "rules/FormatTree.h"

#include <algorithm>
#include <array>

#include "rules/GeneralTools.h"

namespace {

constexpr int kSlots = 6;

int Slot(int level) { return std::clamp(level, 0, kSlots - 1); }
// The slot of the level above; level 0 and below have the root's.
int ParentSlot(int level) { return level <= 0 ? 0 : Slot(level - 1); }

bool TakesQualifier(const QualifSpecRow& row, const RuleEntryRow& entry) {
  const std::string& key = row.QLFKey;
  // "MT540_95_12": tag number from the tenth character, tag digits at the seventh and eighth.
  if (key.size() < 9) return false;
  if (key.compare(9, std::string::npos, entry.RULTagNo) != 0) return false;
  if (key.compare(6, 2, "16") == 0) return false;
  if (row.QLFQualifier.empty()) return false;
  if (entry.RULTag.size() != 3) return true;
  std::vector<std::string> letters;
  generaltools::Split(row.QLFOption, ",", true, letters);
  const std::string letter(1, entry.RULTag[2]);
  return std::find(letters.begin(), letters.end(), letter) != letters.end();
}

TagOption OptionOf(const RuleEntryRow& entry, const QualifSpecMap& qualifSpecs) {
  TagOption option;
  option.tag = entry.RULTag;
  option.number = entry.RULTagNo;
  option.entry = entry;
  for (const auto& [key, rows] : qualifSpecs) {
    for (const QualifSpecRow& row : rows) {
      if (TakesQualifier(row, entry)) option.qualifiers.push_back(row);
    }
  }
  return option;
}

}  // namespace

std::string FilteredContentOptions(const std::string& contentOptions) {
  for (const char c : contentOptions) {
    const unsigned value = static_cast<unsigned char>(c);
    if (value < 65 || value > 127) return "";
  }
  return contentOptions;
}

FormatElement* FormatTree::Make(FormatElement* parent) {
  elements_.push_back(std::make_unique<FormatElement>());
  FormatElement* element = elements_.back().get();
  element->parent = parent;
  if (parent != nullptr) {
    parent->children.push_back(element);
    element->depth = parent->depth + 1;
  }
  return element;
}

void FormatTree::Clear() {
  root_ = nullptr;
  elements_.clear();
}

std::vector<const FormatElement*> FormatTree::Rows() const {
  std::vector<const FormatElement*> rows;
  if (root_ == nullptr) return rows;
  std::vector<const FormatElement*> pending{root_};
  while (!pending.empty()) {
    const FormatElement* element = pending.back();
    pending.pop_back();
    rows.push_back(element);
    for (auto child = element->children.rbegin(); child != element->children.rend(); ++child) pending.push_back(*child);
  }
  return rows;
}

const FormatElement& BuildFormatTree(const std::string& type, const RuleEntryList& ruleEntries,
                                     const FormatSpecMap& formatSpecs, const QualifSpecMap& qualifSpecs,
                                     const MessageTypeNameMap& names, FormatTree& tree) {
  tree.Clear();
  FormatElement* root = tree.Make(nullptr);
  tree.root_ = root;
  root->tag = type;
  if (const std::string* name = names.Find(type)) root->description = *name;
  // Sequences opened where no level above them is open hang here, unseen.
  FormatElement* placeholder = tree.Make(nullptr);

  std::array<FormatElement*, kSlots> openers{root, placeholder, placeholder, placeholder, placeholder, placeholder};
  FormatElement* current = root;
  FormatElement* last = nullptr;
  std::string previousNumber;
  int previousLevel = -1;
  bool multiple = false;

  for (const RuleEntryRow& entry : ruleEntries) {
    if (entry.RULTag == "END") continue;
    const int level = entry.RULLevel;
    const std::string& marker = entry.SeqMarker;
    const bool start = marker == "start" || marker == "seq_start";
    const bool mulStart = marker == "mul_start";
    FormatElement* created = nullptr;
    bool opened = false;  // reached by a rise in level
    std::string content;
    std::string description;
    if (level == previousLevel) {
      if ((start || mulStart) && !multiple) {
        created = tree.Make(openers[ParentSlot(level)]);
        openers[Slot(level)] = created;
        last = current = created;
        content = FilteredContentOptions(entry.RULContentOptions);
        description = entry.RULDetailedFieldName;
      } else if (entry.RULTagNo != previousNumber) {
        created = tree.Make(current);
        last = created;
        if (entry.RULTag == "16S") content = entry.RULContentOptions;
        if (const FormatSpecRow* spec = formatSpecs.Find(entry.RULTag)) description = spec->FMTDescription;
      } else if (last != nullptr) {
        last->tag.append(", ").append(entry.RULTag);
        last->options.push_back(OptionOf(entry, qualifSpecs));
      }
    } else if (level > previousLevel) {
      created = tree.Make(current);
      openers[Slot(level)] = created;
      last = current = created;
      opened = true;
      if (entry.RULTag == "16R") content = entry.RULContentOptions;
      description = entry.RULDetailedFieldName;
    } else if (start) {
      created = tree.Make(openers[ParentSlot(level)]);
      openers[Slot(level)] = created;
      last = current = created;
      content = FilteredContentOptions(entry.RULContentOptions);
      description = entry.RULDetailedFieldName;
    } else {
      created = tree.Make(openers[Slot(level)]);
      last = created;
      current = openers[Slot(level)];
      description = entry.RULDetailedFieldName;
    }
    if (created != nullptr) {
      created->tag = entry.RULTag;
      created->content = std::move(content);
      created->status = entry.RULStatus;
      const bool repeatable = opened ? entry.RULStartRep != 0 : entry.RULStartRep > 0;
      if (repeatable || entry.RULRepetitiveBlock == 1) created->repetition.push_back('R');
      created->number = entry.RULTagNo;
      created->description = std::move(description);
      created->options.push_back(OptionOf(entry, qualifSpecs));
      created->entry = entry;
    }
    previousNumber = entry.RULTagNo;
    previousLevel = level;
    if (mulStart) {
      multiple = true;
    } else if (start) {
      multiple = false;
    }
  }
  return *root;
}
