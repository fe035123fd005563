// RuleSource: the rule source language and its parser.
//
// A release is a folder of *.rules files (Latin-1 text). Each line is one
// statement; "#" starts a comment; blank lines are ignored; indentation is
// free. Words are separated by blanks; a text is written in double quotes,
// with "" standing for one quote (backslashes are plain characters, so
// patterns read as they are). Options are written name=value.
//
// Catalogue statements (any file):
//   release SR21 version="..." detail="..."
//   format <tag> "<notation>" "<description>" [first=".."] [fst=".."]
//          [sec=".."] [checks=".."] [applied=".."] [more=<n>] [moreregex=".."]
//     item "<label>" [<kind>] [span=<n>] [sign=".."] [pattern=".."]
//   code <code> "<long description>" [short=".."]
//   qualifiercode <code> "<description>"
//   currency <code> <decimals|-> "<name>" [<country code>|-] "<country name>"
//   type <MTnnn> "<name>"
//   codelist <tag> [qualifier=<code>] [types=MTnnn,..] at=<place> <code> ...
//            (CodeListStatement.h)
// Item kinds: text (default), code, bic, date, date6, date4, time, number,
// amount, currency. The items of a format name its subfields in order
// (FormatNotation SubfieldsOf); span=n makes one item of n subfields.
//
// A message file:
//   message MT540
//   sequence <id> <M|O> [repeat] [block=<code>] ["<name>"]     ... end
//   group <M|O> [repeat]                                       ... end
//   field <no> <tag> <M|O> [repeat] [grouped] [open] [options=A,F,-]
//         [wins-over=<no>] ["<name>"]
//     qualifier <code> <M|O> [repeat] [options=..] ["<name>"]
//     oneof <M|O>  (qualifiers, one of which stands)                  ... end
//   details <no> <tag>
//     line <fix> key=".." value=".." [type=<n>] [sign=".."] ["<text>"]  ... end
// A sequence with block= is delimited by 16R/16S fields, written as its first
// and last field. "group" repeats or skips fields without forming a sequence.
// A tag "NNa" takes its letters from options= ("-" is the plain tag).
//
// Failures: RuleSourceError "<file>:<line>: <why>". The parser checks the
// syntax and what one statement can tell; the deriver checks the structure.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "rules/CodeListTable.h"

namespace rulec {

class RuleSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SourcePlace {
  std::string file;
  int line = 0;
  std::string Text() const { return file + ":" + std::to_string(line); }
};

struct QualifierDecl {
  std::string code;
  bool mandatory = false;
  bool repetitive = false;
  std::vector<std::string> options;
  int orList = 0;  // 0: own slot; else the number of its either-or list in the field
  bool orListMandatory = false;
  std::string name;
  SourcePlace place;
};

struct FieldDecl {
  int number = 0;
  std::string tag;  // as written: "20", "20C", "98a"
  std::vector<std::string> tags;  // the concrete tags, e.g. 98A 98C 98E
  bool mandatory = false;
  bool repetitive = false;
  bool grouped = false;  // a run of repetitions forms one sequence
  bool open = false;     // generic, with qualifiers not all known
  int winsOver = 0;      // field number this field takes precedence over
  std::string name;
  std::vector<QualifierDecl> qualifiers;
  SourcePlace place;

  bool Generic() const { return open || !qualifiers.empty(); }
};

struct ElementDecl;

struct SequenceDecl {
  enum class Kind { kMessage, kDelimited, kUndelimited, kGroup };
  Kind kind = Kind::kMessage;
  std::string id;  // "A", "A1", "LOOP1"
  std::string blockCode;
  bool mandatory = true;
  bool repetitive = false;
  std::string name;
  std::vector<ElementDecl> elements;
  SourcePlace place;
};

struct ElementDecl {
  std::unique_ptr<FieldDecl> field;        // exactly one of the two
  std::unique_ptr<SequenceDecl> sequence;
};

struct MLDetailDecl {
  int fixNum = 0;
  std::string keyRegex;
  std::string detailRegex;
  std::string desc;
  int fieldType = 0;
  std::string signRegex;
  SourcePlace place;
};

struct DetailsDecl {
  int fieldNumber = 0;
  std::string tag;
  std::vector<MLDetailDecl> lines;
  SourcePlace place;
};

struct MessageDecl {
  std::string type;  // "MT540"
  SequenceDecl body;
  std::vector<DetailsDecl> details;
  SourcePlace place;
};

struct ItemDecl {
  std::string label;
  std::string kind = "text";
  int span = 1;
  std::string sign;
  std::string pattern;
};

struct FormatDecl {
  std::string tag;
  std::string notation;
  std::string description;
  // Overrides of the translated texts; unset ones come from the notation.
  bool hasFirst = false, hasFst = false, hasSec = false, hasChecks = false;
  std::string first, fst, sec, checks;
  std::string applied;
  int moreLines = 0;
  std::string moreRegex;
  std::vector<ItemDecl> items;
  SourcePlace place;
};

struct CodeDecl {
  std::string code;
  std::string shortDesc;
  std::string longDesc;
};

struct CurrencyDecl {
  std::string code;
  int maxDecimals = 0;
  std::string name;
  std::string countryCode;
  std::string countryName;
};

struct TypeNameDecl {
  std::string type;
  std::string name;
};

// The codes a subfield may take (CodeListStatement.h).
struct CodeListDecl {
  std::vector<std::string> types;  // empty: every type
  std::string tag;
  std::string qualifier;
  CodePlace at = CodePlace::kLine;
  std::vector<std::string> codes;
  SourcePlace place;
};

struct ReleaseSource {
  std::string release;  // "SR21"
  std::string version;
  std::string versionDetail;
  std::vector<FormatDecl> formats;
  std::vector<CodeDecl> codes;
  std::vector<CodeDecl> qualifierCodes;
  std::vector<CurrencyDecl> currencies;
  std::vector<TypeNameDecl> typeNames;
  std::vector<MessageDecl> messages;
  std::vector<CodeListDecl> codeLists;
};

// Decimals written "-" (no minor unit): any number of decimals up to the
// longest decimal subfield.
constexpr int kAnyDecimals = 15;

// The items of a comma-separated option value, empty ones included ("" gives
// one empty item), so that the caller can refuse them.
std::vector<std::string> SplitList(std::string_view text);

// Adds the statements of one file's text to source.
void ParseRuleText(std::string_view text, const std::string& fileName, ReleaseSource& source);
// Reads every *.rules file of a folder (in name order).
ReleaseSource ParseRuleFolder(const std::string& folder);

}  // namespace rulec
