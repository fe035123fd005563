#include "rules/FormatNotation.h"

#include <algorithm>
#include <cctype>

namespace rulec {
namespace {

struct Node {
  enum class Kind { kLiteral, kElement, kOptional, kRepeat };
  Kind kind = Kind::kLiteral;
  std::string text;  // literal text, or the node's notation
  char set = 0;      // element character set
  int min = 0;
  int max = 0;
  int count = 0;  // kRepeat: lines, -1 for any number
  std::vector<Node> children;
};

struct LineSpec {
  std::vector<Node> nodes;
  int repeat = 1;  // lines this specification may take; -1 any number
  bool optional = false;
};

bool IsSetLetter(char c) {
  switch (c) {
    case 'n': case 'a': case 'c': case 'h': case 'x': case 'y': case 'z': case 'e': case 'd':
      return true;
    default:
      return false;
  }
}

class Parser {
 public:
  Parser(std::string_view notation, std::string_view line) : notation_(notation), text_(line) {}

  std::vector<Node> ParseLine() {
    std::vector<Node> nodes = ParseSequence(false);
    if (pos_ != text_.size()) Fail("unexpected ']' or ')'");
    return nodes;
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw NotationError("Format notation " + std::string(notation_) + ": " + why + " at \"" +
                        std::string(text_.substr(pos_)) + "\"");
  }

  bool AtDigit() const { return pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])); }
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  int Number() {
    int value = 0;
    while (AtDigit()) {
      value = value * 10 + (text_[pos_] - '0');
      if (value > 100000) Fail("number too large");
      ++pos_;
    }
    return value;
  }

  std::vector<Node> ParseSequence(bool inGroup) {
    // Brackets and groups nest on the reader's own stack (and on that of the
    // regex writers after it); real notations nest two deep.
    if (inGroup && ++depth_ > kMaxNesting) Fail("brackets nested too deeply");
    std::vector<Node> nodes;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ']' || c == ')') {
        if (!inGroup) Fail("unbalanced bracket");
        break;
      }
      const std::size_t start = pos_;
      if (c == '[') {
        ++pos_;
        Node node;
        node.kind = Node::Kind::kOptional;
        node.children = ParseSequence(true);
        if (Peek() != ']') Fail("missing ']'");
        ++pos_;
        if (node.children.empty()) Fail("empty brackets");
        node.text = std::string(text_.substr(start, pos_ - start));
        nodes.push_back(std::move(node));
      } else if ((c == 'n' && Peek(1) == '*') || AtDigit()) {
        nodes.push_back(ParseCounted());
      } else {
        AppendLiteral(nodes, c);
        ++pos_;
      }
    }
    if (inGroup) --depth_;
    return nodes;
  }

  static void AppendLiteral(std::vector<Node>& nodes, char c) {
    if (!nodes.empty() && nodes.back().kind == Node::Kind::kLiteral) {
      nodes.back().text.push_back(c);
      return;
    }
    Node node;
    node.kind = Node::Kind::kLiteral;
    node.text = std::string(1, c);
    nodes.push_back(std::move(node));
  }

  Node ParseCounted() {
    const std::size_t start = pos_;
    int count = 0;
    if (Peek() == 'n') {
      ++pos_;
      count = -1;
    } else {
      count = Number();
    }
    if (Peek() == '*') {
      ++pos_;
      if (count == 0) Fail("zero repetitions");
      Node node;
      node.kind = Node::Kind::kRepeat;
      node.count = count;
      if (Peek() == '(') {
        ++pos_;
        node.children = ParseSequence(true);
        if (Peek() != ')') Fail("missing ')'");
        ++pos_;
        if (node.children.empty()) Fail("empty group");
      } else {
        if (!AtDigit()) Fail("line width expected after '*'");
        node.children.push_back(ParseElement(pos_, Number()));
      }
      node.text = std::string(text_.substr(start, pos_ - start));
      return node;
    }
    if (count <= 0) Fail("length expected");
    return ParseElement(start, count);
  }

  // After the leading count: "!t", "-mt" or "t".
  Node ParseElement(std::size_t start, int count) {
    Node node;
    node.kind = Node::Kind::kElement;
    node.min = 1;
    node.max = count;
    if (count <= 0) Fail("length expected");
    if (Peek() == '!') {
      ++pos_;
      node.min = count;
    } else if (Peek() == '-') {
      ++pos_;
      if (!AtDigit()) Fail("upper length expected after '-'");
      node.min = count;
      node.max = Number();
      if (node.max < node.min) Fail("range upside down");
    }
    if (!IsSetLetter(Peek())) Fail("character set expected");
    node.set = text_[pos_++];
    if (node.set == 'd' && node.min == node.max && node.min > 1) Fail("a decimal number has no fixed length");
    node.text = std::string(text_.substr(start, pos_ - start));
    return node;
  }

  static constexpr int kMaxNesting = 20;

  std::string_view notation_;
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

// Line texts of a notation: split at "$" and at " and ".
std::vector<std::string> SplitLines(std::string_view notation) {
  std::string text(notation);
  for (std::size_t at = text.find(" and "); at != std::string::npos; at = text.find(" and ", at)) {
    text.replace(at, 5, "$");
  }
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '$') {
      lines.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  lines.push_back(current);
  return lines;
}

bool CanBeEmpty(const std::vector<Node>& nodes) {
  for (const Node& node : nodes) {
    if (node.kind != Node::Kind::kOptional) return false;
  }
  return true;
}

void RejectNestedRepeat(const std::vector<Node>& nodes, std::string_view notation) {
  for (const Node& node : nodes) {
    if (node.kind == Node::Kind::kRepeat) {
      throw NotationError("Format notation " + std::string(notation) + ": line repetition " + node.text +
                          " must end its line");
    }
    RejectNestedRepeat(node.children, notation);
  }
}

std::vector<LineSpec> ParseNotation(std::string_view notation, std::vector<std::string>* lineTexts) {
  std::vector<LineSpec> specs;
  std::vector<std::string> lines = SplitLines(notation);
  if (lines.size() == 1 && lines[0].empty()) {
    if (lineTexts) lineTexts->clear();
    return specs;  // an empty field (the sequence markers 15A...)
  }
  for (const std::string& line : lines) {
    if (line.empty()) throw NotationError("Format notation " + std::string(notation) + ": empty line");
    std::vector<Node> nodes = Parser(notation, line).ParseLine();
    LineSpec spec;
    const bool wrappedRepeat = nodes.size() == 1 && nodes[0].kind == Node::Kind::kOptional &&
                               nodes[0].children.size() == 1 &&
                               nodes[0].children[0].kind == Node::Kind::kRepeat;
    if (wrappedRepeat || (nodes.size() == 1 && nodes[0].kind == Node::Kind::kRepeat)) {
      Node repeat = wrappedRepeat ? nodes[0].children[0] : nodes[0];
      RejectNestedRepeat(repeat.children, notation);
      spec.nodes = repeat.children;
      spec.repeat = repeat.count;
      spec.optional = wrappedRepeat;
      specs.push_back(std::move(spec));
      continue;
    }
    if (!nodes.empty() && nodes.back().kind == Node::Kind::kRepeat) {
      // ":4!c//10*35x": the first of the lines shares the line with what stands before it.
      Node repeat = nodes.back();
      nodes.pop_back();
      RejectNestedRepeat(nodes, notation);
      RejectNestedRepeat(repeat.children, notation);
      spec.nodes = nodes;
      spec.nodes.insert(spec.nodes.end(), repeat.children.begin(), repeat.children.end());
      specs.push_back(spec);
      if (repeat.count != 1) {
        LineSpec rest;
        rest.nodes = repeat.children;
        rest.repeat = repeat.count < 0 ? -1 : repeat.count - 1;
        rest.optional = true;
        specs.push_back(std::move(rest));
      }
      continue;
    }
    RejectNestedRepeat(nodes, notation);
    spec.nodes = std::move(nodes);
    spec.optional = CanBeEmpty(spec.nodes);
    specs.push_back(std::move(spec));
  }
  if (lineTexts) *lineTexts = lines;
  return specs;
}

std::string SetClass(char set) {
  switch (set) {
    case 'n': return "[0-9]";
    case 'a': return "[A-Z]";
    case 'c': return "[A-Z0-9]";
    case 'h': return "[0-9A-F]";
    case 'e': return " ";
    case 'x': return "[0-9A-Za-z/?:().,'+ -]";
    case 'y': return "[0-9A-Z .,()/='+:?!\"%&*<>;-]";
    case 'z': return "[0-9A-Za-z/?:().,'+ =!\"%&*<>;{@#_-]";
    default: return "";
  }
}

bool IsTextSet(char set) { return set == 'x' || set == 'y' || set == 'z'; }

std::string EscapeLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

struct RegexStyle {
  const char* group = "(";  // how an optional part is grouped
  bool lazyText = false;     // variable-length text sets match as little as the rest allows
};

std::string ElementRegex(const Node& node, const RegexStyle& style) {
  if (node.set == 'd') return "[0-9]+,{0,1}[0-9]*";
  std::string out = SetClass(node.set);
  if (node.min == node.max) {
    if (node.min > 1) out += "{" + std::to_string(node.min) + "}";
    return out;
  }
  out += "{" + std::to_string(node.min) + "," + std::to_string(node.max) + "}";
  if (style.lazyText && IsTextSet(node.set)) out += "?";
  return out;
}

std::string NodesRegex(const std::vector<Node>& nodes, const RegexStyle& style);

std::string NodeRegex(const Node& node, const RegexStyle& style) {
  switch (node.kind) {
    case Node::Kind::kLiteral: return EscapeLiteral(node.text);
    case Node::Kind::kElement: return ElementRegex(node, style);
    case Node::Kind::kOptional: return style.group + NodesRegex(node.children, style) + ")?";
    case Node::Kind::kRepeat: break;
  }
  return "";
}

std::string NodesRegex(const std::vector<Node>& nodes, const RegexStyle& style) {
  std::string out;
  for (const Node& node : nodes) out += NodeRegex(node, style);
  return out;
}

// "^x$" or "^(x|y)$".
std::string AnchoredUnion(const std::vector<std::string>& alternatives) {
  if (alternatives.size() == 1) return "^" + alternatives[0] + "$";
  std::string out = "^(";
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i > 0) out += "|";
    out += alternatives[i];
  }
  return out + ")$";
}

void AddUnique(std::vector<std::string>& list, std::string value) {
  for (const std::string& item : list) {
    if (item == value) return;
  }
  list.push_back(std::move(value));
}

// Subfield grouping of one line's top-level nodes.
struct Unit {
  std::string prefix;               // literal separators before the subfield
  std::vector<Node> nodes;          // the subfield's nodes
  bool signed_ = false;             // a "[N]" stood before it
  std::string signPrefix;           // literals before the "[N]"
};

bool IsElement(const Node& node, char set, int min, int max) {
  return node.kind == Node::Kind::kElement && node.set == set && node.min == min && node.max == max;
}

bool IsBicAt(const std::vector<Node>& nodes, std::size_t i) {
  return i + 3 < nodes.size() && IsElement(nodes[i], 'a', 4, 4) && IsElement(nodes[i + 1], 'a', 2, 2) &&
         IsElement(nodes[i + 2], 'c', 2, 2) && nodes[i + 3].kind == Node::Kind::kOptional &&
         nodes[i + 3].children.size() == 1 && IsElement(nodes[i + 3].children[0], 'c', 3, 3);
}

bool IsSlashOptional(const Node& node) {
  return node.kind == Node::Kind::kOptional && !node.children.empty() &&
         node.children[0].kind == Node::Kind::kLiteral && node.children[0].text == "/";
}

bool IsSign(const Node& node) {
  return node.kind == Node::Kind::kOptional && node.children.size() == 1 &&
         node.children[0].kind == Node::Kind::kLiteral && node.children[0].text == "N";
}

std::vector<Unit> UnitsOf(const std::vector<Node>& nodes) {
  std::vector<Unit> units;
  std::string prefix;
  bool pendingSign = false;
  std::string signPrefix;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const Node& node = nodes[i];
    if (node.kind == Node::Kind::kLiteral) {
      if (i + 1 == nodes.size() && !units.empty()) {
        units.back().nodes.push_back(node);  // a trailing literal stays with the last subfield
      } else {
        prefix += node.text;
      }
      continue;
    }
    if (IsSign(node) && i + 1 < nodes.size() && nodes[i + 1].kind == Node::Kind::kElement) {
      pendingSign = true;
      signPrefix = prefix;
      prefix.clear();
      continue;
    }
    Unit unit;
    unit.prefix = prefix;
    prefix.clear();
    unit.signed_ = pendingSign;
    unit.signPrefix = signPrefix;
    pendingSign = false;
    if (IsBicAt(nodes, i)) {
      unit.nodes.assign(nodes.begin() + static_cast<long>(i), nodes.begin() + static_cast<long>(i) + 4);
      i += 3;
    } else if (units.empty() && unit.prefix.empty() && i == 0 && i + 1 < nodes.size() && IsSlashOptional(node) &&
               IsSlashOptional(nodes[i + 1]) && node.children.size() == 2 &&
               IsElement(node.children[1], 'a', 1, 1)) {
      unit.nodes = {node, nodes[i + 1]};  // party identifier "[/1!a][/34x]"
      ++i;
    } else {
      unit.nodes = {node};
    }
    units.push_back(std::move(unit));
  }
  return units;
}

std::string UnitRegex(const Unit& unit, const RegexStyle& style) {
  std::string out;
  if (unit.signed_) out += EscapeLiteral(unit.signPrefix) + style.group + "N)?";
  return out + EscapeLiteral(unit.prefix) + NodesRegex(unit.nodes, style);
}

// The unit with its value in the first group: literals stay outside, and an
// optional subfield keeps its leading separator outside the group.
std::string UnitCapture(const Unit& unit, const RegexStyle& style) {
  std::string out;
  if (unit.signed_) out += EscapeLiteral(unit.signPrefix) + "(?:N)?";
  out += EscapeLiteral(unit.prefix);
  if (unit.nodes.size() == 1 && unit.nodes[0].kind == Node::Kind::kOptional) {
    const std::vector<Node>& inner = unit.nodes[0].children;
    std::size_t first = 0;
    std::string separator;
    while (first < inner.size() && inner[first].kind == Node::Kind::kLiteral) separator += inner[first++].text;
    const std::vector<Node> value(inner.begin() + static_cast<long>(first), inner.end());
    if (value.empty()) return out + "(" + EscapeLiteral(separator) + ")?";
    return out + "(?:" + EscapeLiteral(separator) + "(" + NodesRegex(value, style) + "))?";
  }
  return out + "(" + NodesRegex(unit.nodes, style) + ")";
}

const Node* DecimalOf(const Unit& unit) {
  for (const Node& node : unit.nodes) {
    if (node.kind == Node::Kind::kElement && node.set == 'd') return &node;
  }
  return nullptr;
}

}  // namespace

FormatTranslation TranslateNotation(std::string_view notation) {
  FormatTranslation result;
  std::vector<std::string> lineTexts;
  const std::vector<LineSpec> specs = ParseNotation(notation, &lineTexts);
  for (std::size_t i = 0; i < lineTexts.size(); ++i) {
    if (i > 0) result.content += " and ";
    result.content += lineTexts[i];
  }
  if (specs.empty()) {
    result.firstLine = "^$";
    return result;
  }
  const RegexStyle style;
  std::vector<std::string> lineRegex;
  for (const LineSpec& spec : specs) {
    // A bracketed line, when present, is its content.
    const bool wrapped = spec.nodes.size() == 1 && spec.nodes[0].kind == Node::Kind::kOptional;
    lineRegex.push_back(NodesRegex(wrapped ? spec.nodes[0].children : spec.nodes, style));
  }

  // The lines that can come first: up to and including the first mandatory one.
  std::vector<std::size_t> firsts;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    firsts.push_back(i);
    if (!specs[i].optional) break;
  }
  std::vector<std::string> firstAlternatives;
  for (std::size_t i : firsts) AddUnique(firstAlternatives, lineRegex[i]);
  result.firstLine = AnchoredUnion(firstAlternatives);

  const bool continues = specs.size() > 1 || specs[0].repeat != 1;
  if (!continues) return result;

  bool repeated = false;
  for (const LineSpec& spec : specs) repeated = repeated || spec.repeat != 1;
  std::vector<std::size_t> needSecond;
  for (std::size_t i : firsts) {
    for (std::size_t j = i + 1; j < specs.size(); ++j) {
      if (!specs[j].optional) {
        needSecond.push_back(i);
        break;
      }
    }
  }
  if (!needSecond.empty() && !repeated) {
    std::vector<std::string> fst;
    std::vector<std::string> sec;
    for (std::size_t i : needSecond) {
      AddUnique(fst, lineRegex[i]);
      for (std::size_t j = i + 1; j < specs.size(); ++j) {
        AddUnique(sec, lineRegex[j]);
        if (!specs[j].optional) break;
      }
    }
    result.fstLineCond = AnchoredUnion(fst);
    result.secLineCond = AnchoredUnion(sec);
    result.ruleChecks = "SLM";
    return result;
  }
  std::vector<std::string> following;
  for (std::size_t j = 0; j < specs.size(); ++j) {
    if (j > 0 || specs[j].repeat != 1) AddUnique(following, lineRegex[j]);
  }
  result.secLineCond = AnchoredUnion(following);
  return result;
}

int RunOnLineWidth(char set) { return set == 'z' ? 65 : 78; }

NotationLayout LayoutOf(std::string_view notation) {
  NotationLayout layout;
  const std::vector<LineSpec> specs = ParseNotation(notation, nullptr);
  const RegexStyle style;
  for (const LineSpec& spec : specs) {
    const bool wrapped = spec.nodes.size() == 1 && spec.nodes[0].kind == Node::Kind::kOptional;
    LayoutLine line;
    line.pattern = "^" + NodesRegex(wrapped ? spec.nodes[0].children : spec.nodes, style) + "$";
    line.repeat = spec.repeat;
    line.optional = spec.optional;
    layout.lines.push_back(std::move(line));
  }
  // A last single line whose text element is longer than a line runs on.
  if (specs.empty() || specs.back().repeat != 1) return layout;
  const std::vector<Node>& nodes = specs.back().nodes;
  const Node* text = nullptr;
  int fixed = 0;
  for (const Node& node : nodes) {
    if (node.kind == Node::Kind::kElement && IsTextSet(node.set) && node.max > RunOnLineWidth(node.set)) {
      text = &node;
    } else if (node.kind == Node::Kind::kLiteral) {
      fixed += static_cast<int>(node.text.size());
    } else if (node.kind == Node::Kind::kElement) {
      fixed += node.max;
    } else {
      return layout;  // an optional part beside the text: not a plain run-on line
    }
  }
  if (text == nullptr) return layout;
  layout.runOnWidth = RunOnLineWidth(text->set);
  layout.maxTotal = fixed + text->max;
  LayoutLine rest;
  rest.pattern = "^" + SetClass(text->set) + "{0," + std::to_string(layout.runOnWidth) + "}$";
  rest.repeat = -1;
  rest.optional = true;
  layout.lines.push_back(std::move(rest));
  return layout;
}

// Joins units[at .. at+count) into one.
void JoinUnits(std::vector<Unit>& units, std::size_t at, std::size_t count) {
  Unit& joined = units[at];
  for (std::size_t k = at + 1; k < at + count; ++k) {
    if (!units[k].prefix.empty() || units[k].signed_) {
      Node literal;
      literal.kind = Node::Kind::kLiteral;
      literal.text = units[k].signPrefix + units[k].prefix;
      if (units[k].signed_) {
        Node sign;
        sign.kind = Node::Kind::kOptional;
        Node letter;
        letter.kind = Node::Kind::kLiteral;
        letter.text = "N";
        sign.children.push_back(letter);
        sign.text = "[N]";
        if (!units[k].signPrefix.empty()) {
          literal.text = units[k].signPrefix;
          joined.nodes.push_back(literal);
        }
        joined.nodes.push_back(sign);
        literal.text = units[k].prefix;
      }
      if (!literal.text.empty()) joined.nodes.push_back(literal);
    }
    joined.nodes.insert(joined.nodes.end(), units[k].nodes.begin(), units[k].nodes.end());
  }
  units.erase(units.begin() + static_cast<long>(at) + 1, units.begin() + static_cast<long>(at + count));
}

std::vector<Subfield> SubfieldsOf(std::string_view notation, const std::vector<int>& spans) {
  std::vector<Subfield> result;
  const std::vector<LineSpec> specs = ParseNotation(notation, nullptr);
  std::size_t nextSpan = 0;
  RegexStyle style;
  style.group = "(?:";
  style.lazyText = true;
  bool fixedPosition = true;  // every line before this one is mandatory and single
  int lineNumber = 1;
  std::string firstLineExclusion;
  for (std::size_t j = 0; j < specs.size(); ++j) {
    const LineSpec& spec = specs[j];
    std::vector<Unit> units = UnitsOf(spec.nodes);
    for (std::size_t u = 0; u < units.size() && nextSpan < spans.size(); ++u, ++nextSpan) {
      const std::size_t count = static_cast<std::size_t>(std::max(1, spans[nextSpan]));
      if (u + count > units.size()) {
        throw NotationError("Format notation " + std::string(notation) + ": a subfield span of " +
                            std::to_string(count) + " crosses the end of line " + std::to_string(j + 1));
      }
      if (count > 1) JoinUnits(units, u, count);
    }
    std::string selector;
    if (j == 0 && spec.repeat == 1) {
      selector = "$LINE1$";
    } else if (fixedPosition && spec.repeat == 1 && lineNumber <= 9) {
      selector = "$LINE" + std::to_string(lineNumber) + "$";
    }
    const std::string lead = selector.empty() ? firstLineExclusion : std::string();
    for (std::size_t u = 0; u < units.size(); ++u) {
      Subfield field;
      field.line = static_cast<int>(j);
      for (const Node& node : units[u].nodes) field.notation += node.text;
      if (units[u].signed_) field.notation = "[N]" + field.notation;
      field.body = field.notation;
      field.notation = units[u].signPrefix + units[u].prefix + field.notation;
      std::string before;
      std::string after;
      for (std::size_t k = 0; k < units.size(); ++k) {
        if (k < u) before += UnitRegex(units[k], style);
        if (k > u) after += UnitRegex(units[k], style);
      }
      if (units.size() == 1) {
        // A line of one subfield is taken whole, so the line counts as consumed.
        field.pattern = selector + "^" + lead + "(" + UnitRegex(units[u], style) + ")$";
      } else {
        field.pattern = selector + "^" + lead + before + UnitCapture(units[u], style) + after + "$";
      }
      if (units[u].signed_) {
        field.signPattern = "^" + before + EscapeLiteral(units[u].signPrefix) + "(N)";
      } else if (u > 0 && units[u - 1].signed_ && DecimalOf(units[u]) != nullptr &&
                 DecimalOf(units[u - 1]) == nullptr) {
        // "[N]3!a15d": the sign stands before the currency and signs the amount.
        std::string signBefore;
        for (std::size_t k = 0; k + 1 < u; ++k) signBefore += UnitRegex(units[k], style);
        field.signPattern = "^" + signBefore + EscapeLiteral(units[u - 1].signPrefix) + "(N)";
      }
      if (const Node* decimal = DecimalOf(units[u])) {
        field.decimal = true;
        field.maxLength = decimal->max;
      } else if (units[u].nodes.size() == 1 && units[u].nodes[0].kind == Node::Kind::kElement) {
        field.maxLength = units[u].nodes[0].max;
      }
      result.push_back(std::move(field));
    }
    if (j == 0 && units.size() > 1) firstLineExclusion = "(?!" + NodesRegex(spec.nodes, style) + "$)";
    if (spec.optional || spec.repeat != 1) fixedPosition = false;
    ++lineNumber;
  }
  return result;
}

}  // namespace rulec
