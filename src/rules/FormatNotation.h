// FormatNotation: SWIFT format notation (e.g. ":4!c//8!n6!n", "3!a15d",
// "4*35x", "16x and 4*35x", "[/34x]$4!a2!a2!c[3!c]") turned into the texts the
// field format checks apply: the first-line pattern, the first- and
// second-line conditions, the rule check codes, and the patterns of the
// field's subfields for its decomposition into attributes.
//
// Notation: lines are separated by "$" or " and ". Elements: "n!t" (exactly
// n), "nt" (up to n), "n-mt", "N*nt" (up to N lines of nt; at the end of a
// line the first of them shares that line), "N*(...)" (up to N lines of the
// group), "n*nt" (any number of lines), "[...]" (optional). Character sets:
// n a c h x y z e, and d (a decimal number: digits with at most one comma; its
// length is left to the field details, which carry the length and comma
// checks). Any other character is a literal (":", "/", "//", "ISIN", "N").
//
// Line checks (see TranslateNotation): a format whose second line is
// mandatory after some first line and that has no repeated line gets the
// second-line rule: the first-line condition names the first lines that need
// a second line, the second-line condition the lines that may follow, and the
// check code SLM. Every other multi-line format gets an empty first-line
// condition and a second-line condition that every continuation line must
// match. Line count and width come from the format text itself.
//
// The line layout (LayoutOf) lists every line a field of the format may
// have, each with its own pattern, so the parser can check all lines of a
// field, not only the first.
//
// Failures: NotationError naming the notation and the offending position.
// Pure functions; no state.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rulec {

class NotationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FormatTranslation {
  std::string content;      // FMTContent: the lines joined by " and "
  std::string firstLine;    // FMTRegExpr
  std::string fstLineCond;  // FMTFstLineCond
  std::string secLineCond;  // FMTSecLineCond
  std::string ruleChecks;   // FMTRuleChecks: "SLM" or ""
};

FormatTranslation TranslateNotation(std::string_view notation);

// One subfield of a format, as the field decomposition matches it.
struct Subfield {
  std::string notation;  // the subfield's own notation, e.g. "3!a" or "[/34x]"
  std::string body;      // the same without the separators before it
  // The extraction pattern (first group = the value), with a line selector
  // ("$LINE" + digit + "$") when the subfield's line has a fixed number.
  std::string pattern;
  // Pattern whose first group matches when a sign letter N stands right
  // before this subfield, or before the currency right before this number
  // ("[N]3!a15d"); empty otherwise.
  std::string signPattern;
  bool decimal = false;  // a "d" element
  int maxLength = 0;     // its n
  int line = 0;          // index of the line specification, from 0
};

// The subfields of a notation in order: per line specification, each
// optional group and each element is one subfield (literal separators stay
// outside the captured value), except that a BIC ("4!a2!a2!c[3!c]") and a
// leading party identifier ("[/1!a][/34x]") count as one, a sign "[N]" joins
// the number after it, and a line made of a single subfield is captured whole.
// spans, when given, join subfields: the i-th value is the number of
// subfields (within one line) that form the i-th result; subfields beyond the
// spans stay single. NotationError when a span crosses a line.
std::vector<Subfield> SubfieldsOf(std::string_view notation, const std::vector<int>& spans = {});

// One line specification of a layout: a line matching `pattern`, taken
// 1..repeat times (repeat -1: any number), or not at all when optional.
struct LayoutLine {
  std::string pattern;  // anchored
  int repeat = 1;
  bool optional = false;
};

struct NotationLayout {
  std::vector<LayoutLine> lines;  // empty for an empty format
  // A text element longer than a line (":4!c//8000z") runs on over lines of
  // at most this many characters; -1 when the format has none. maxTotal is
  // then the most characters of all its lines together (line breaks count).
  int runOnWidth = -1;
  int maxTotal = -1;
};

// Free text runs on over lines this wide: 65 characters for the z set (the
// narrative width of the z fields, e.g. 65z lines), 78 for x and y (77E).
int RunOnLineWidth(char set);

NotationLayout LayoutOf(std::string_view notation);

}  // namespace rulec
