// FormatTree: the format of one message type as a tree of its sequences,
// fields and tag options, derived from the type's rule entries (in load
// order, with their SeqMarker), its format specifications (by plain tag) and
// qualifier specifications, and the message type names. BuildFormatTree
// makes it; the Format View shows it. Building changes no rule table.
//
// Derivation, per rule entry with level L, marker K and tag number N, against
// the previous level V (-1 at first), the previous tag number G and the last
// element E; six level slots (0 holds the root, 1 to 5 a placeholder that is
// never shown), the current parent C (the root at first), and a flag F set
// by "mul_start" and cleared by "start"/"seq_start":
//   - RULTag "END": skipped, nothing changes;
//   - L == V: a "start", "seq_start" or "mul_start" entry while F is clear
//     opens a sequence below slot L-1 (slot 0 for L 0), which takes slot L and
//     becomes E and C; else a new N adds a field below C (E); else the entry
//     is one more option of E (", " + tag appended to E's tag);
//   - L > V: an element below C takes slot L and becomes E and C;
//   - L < V: "start"/"seq_start" opens a sequence below slot L-1; anything else
//     adds an element below slot L's element, which becomes C.
// Levels outside 0..5 use the nearest slot; a sequence at level 0 reached by
// a drop hangs below the root.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/RuleContainers.h"

struct TagOption {
  std::string tag;     // RULTag
  std::string number;  // RULTagNo
  RuleEntryRow entry;
  // The qualifier rows of the option: key's tag number part equal to the
  // option's number, not of tag 16, with a qualifier, and (three-character
  // tags) the option letter among the QLFOption items; container order.
  std::vector<QualifSpecRow> qualifiers;
};

struct FormatElement {
  FormatElement* parent = nullptr;
  std::vector<FormatElement*> children;  // creation order
  std::vector<TagOption> options;
  std::string tag;          // "Tag": the tag, the options' tags joined by ", ", or the type (root)
  std::string content;      // "Content"
  std::string status;       // "M"
  std::string repetition;   // "R": "R" or ""
  std::string number;       // "No"
  std::string description;  // "Description"
  RuleEntryRow entry;
  int depth = 1;  // 1 without parent, else the parent's depth + 1
};

class FormatTree {
 public:
  FormatTree() = default;
  FormatTree(const FormatTree&) = delete;
  FormatTree& operator=(const FormatTree&) = delete;

  // nullptr before the first build.
  const FormatElement* Root() const { return root_; }
  // Every element created, in creation order (the placeholder among them).
  const std::vector<std::unique_ptr<FormatElement>>& Elements() const { return elements_; }
  // The shown elements: the root, then depth-first pre-order.
  std::vector<const FormatElement*> Rows() const;
  // Frees every element.
  void Clear();

 private:
  friend const FormatElement& BuildFormatTree(const std::string& type, const RuleEntryList& ruleEntries,
                                              const FormatSpecMap& formatSpecs, const QualifSpecMap& qualifSpecs,
                                              const MessageTypeNameMap& names, FormatTree& tree);
  FormatElement* Make(FormatElement* parent);

  FormatElement* root_ = nullptr;
  std::vector<std::unique_ptr<FormatElement>> elements_;
};

// Clears the tree and builds the format of type into it; returns the root.
const FormatElement& BuildFormatTree(const std::string& type, const RuleEntryList& ruleEntries,
                                     const FormatSpecMap& formatSpecs, const QualifSpecMap& qualifSpecs,
                                     const MessageTypeNameMap& names, FormatTree& tree);

// RULContentOptions when each of its bytes lies from 'A' (65) to 127, else ""
// (a sequence name passes, a format such as 4!c does not).
std::string FilteredContentOptions(const std::string& contentOptions);
