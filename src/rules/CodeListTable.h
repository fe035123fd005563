// CodeListTable: the code words a field's subfield may take, per tag and
// qualifier, as the rule file CodeLists.dat holds them for one message type.
//
// A row names the message type it applies to ("" for every type), the tag,
// the qualifier ("" for a plain field), where the code stands in the field
// (CodePlace) and its codes. A row of the message type replaces the row of
// every type under the same tag and qualifier, whatever the load order.
//
// Lookups allocate nothing: the lists live in a hash map by tag, each with
// its few qualifiers, and a list's codes are sorted for a binary search.
// Filled once per rule set and then only read; no locking.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the code of a list stands in the field.
enum class CodePlace {
  kLine,        // the whole first line (23B, 71A)
  kFirst,       // the first line up to its first "/" (23E, 23G)
  kSlashed,     // between the leading "/" and the next one (13C)
  kSign13C,     // the sign after "/code/hhmm" (13C)
  kScheme,      // a generic ":QUAL//CODE" without data source scheme; a value with a scheme is not checked
  kMark,        // the first character (60F, 62F, 64, 65 ...)
  kMark61,      // the debit/credit mark of a statement line (C, D, RC, EC ...)
  kType61,      // the identification code after N or F of a statement line (S and 3 characters always pass)
  kLineNumber,  // the digit before "/" of every numbered line (50F, 59F)
};

// "line", "first", "slashed", "sign13c", "scheme", "mark", "mark61", "type61", "linenumber".
std::optional<CodePlace> CodePlaceFromName(std::string_view name);
std::string_view CodePlaceName(CodePlace place);

struct CodeListRow {
  std::string messageType;  // "" for every type
  std::string tag;
  std::string qualifier;
  CodePlace place = CodePlace::kLine;
  std::vector<std::string> codes;  // in source order
};

class CodeList {
 public:
  CodeList(const CodeListRow& row, bool typeSpecific);

  CodePlace place() const { return place_; }
  bool typeSpecific() const { return typeSpecific_; }
  const std::string& qualifier() const { return qualifier_; }
  bool Contains(std::string_view code) const;
  // The codes in source order, separated by ", ".
  const std::string& AllowedText() const { return allowed_; }

 private:
  std::string qualifier_;
  CodePlace place_;
  bool typeSpecific_;
  std::vector<std::string> sorted_;
  std::string allowed_;
};

class CodeListTable {
 public:
  // Adds the row's list unless one for its tag and qualifier is there from a
  // row of the message type (typeSpecific) while this one is for every type.
  void Add(const CodeListRow& row, bool typeSpecific);
  // The lists of a tag (every place and qualifier); empty when none.
  const std::vector<CodeList>* ListsOf(std::string_view tag) const;
  bool empty() const { return byTag_.empty(); }
  void clear() { byTag_.clear(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, std::vector<CodeList>, Hash, std::equal_to<>> byTag_;
};
