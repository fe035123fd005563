#include "plugins/corvatine/RuleExpression.h"

#include <cctype>
#include <cstdlib>

namespace nvr {
namespace {

struct Token {
  enum class Kind { kWord, kText, kOpen, kClose, kComma, kBar, kEnd };
  Kind kind = Kind::kEnd;
  std::string text;
  std::string label;  // a word written "32A." followed by a quoted label
  bool hasLabel = false;
};

bool IsSpecial(char c) { return c == ' ' || c == '\t' || c == '(' || c == ')' || c == ',' || c == '|' || c == '"'; }

std::vector<Token> Lex(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  auto quoted = [&]() {
    std::string out;
    ++pos;
    while (true) {
      if (pos >= text.size()) throw ExpressionError("text without its closing quote");
      const char c = text[pos++];
      if (c == '"') {
        if (pos < text.size() && text[pos] == '"') {
          out.push_back('"');
          ++pos;
          continue;
        }
        return out;
      }
      out.push_back(c);
    }
  };
  while (true) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    Token token;
    if (pos >= text.size()) {
      tokens.push_back(token);
      return tokens;
    }
    const char c = text[pos];
    if (c == '(') token.kind = Token::Kind::kOpen, ++pos;
    else if (c == ')') token.kind = Token::Kind::kClose, ++pos;
    else if (c == ',') token.kind = Token::Kind::kComma, ++pos;
    else if (c == '|') token.kind = Token::Kind::kBar, ++pos;
    else if (c == '"') token.kind = Token::Kind::kText, token.text = quoted();
    else {
      token.kind = Token::Kind::kWord;
      while (pos < text.size() && !IsSpecial(text[pos])) token.text.push_back(text[pos++]);
      if (!token.text.empty() && token.text.back() == '.' && pos < text.size() && text[pos] == '"') {
        token.text.pop_back();
        token.label = quoted();
        token.hasLabel = true;
      }
    }
    tokens.push_back(std::move(token));
  }
}

bool LooksLikeField(std::string_view word) {
  if (!word.empty() && word[0] == '#') return true;
  return word.size() >= 2 && std::isdigit(static_cast<unsigned char>(word[0])) &&
         std::isdigit(static_cast<unsigned char>(word[1]));
}

FieldRef ParseRef(std::string_view word) {
  FieldRef ref;
  if (!LooksLikeField(word)) throw ExpressionError("'" + std::string(word) + "' is no field reference");
  std::string_view rest = word;
  const std::size_t colon = rest.find(':');
  std::string_view head = rest.substr(0, colon);
  std::string_view tail = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  if (head[0] == '#') {
    head.remove_prefix(1);
    while (!head.empty()) {
      const std::size_t plus = head.find('+');
      const std::string_view item = head.substr(0, plus);
      const std::size_t slash = item.find('/');
      if (slash == std::string_view::npos || slash == 0 || slash + 1 == item.size()) {
        throw ExpressionError("bad resolved reference '" + std::string(word) + "'");
      }
      FieldTarget target;
      target.number = std::atoi(std::string(item.substr(0, slash)).c_str());
      target.tag = std::string(item.substr(slash + 1));
      ref.targets.push_back(std::move(target));
      if (plus == std::string_view::npos) break;
      head.remove_prefix(plus + 1);
    }
    if (ref.targets.empty()) throw ExpressionError("bad resolved reference '" + std::string(word) + "'");
    ref.qualifier = std::string(tail);
    return ref;
  }
  // 98A:SETT@B or 50F@B
  std::string_view qualifier = tail;
  std::string_view sequence;
  const std::size_t atInHead = head.find('@');
  if (atInHead != std::string_view::npos) {
    sequence = head.substr(atInHead + 1);
    head = head.substr(0, atInHead);
  } else {
    const std::size_t atInTail = tail.find('@');
    if (atInTail != std::string_view::npos) {
      sequence = tail.substr(atInTail + 1);
      qualifier = tail.substr(0, atInTail);
    }
  }
  if (colon != std::string_view::npos && qualifier.empty()) throw ExpressionError("empty qualifier in '" + std::string(word) + "'");
  if (word.find('@') != std::string_view::npos && sequence.empty()) {
    throw ExpressionError("empty sequence in '" + std::string(word) + "'");
  }
  ref.tag = std::string(head);
  ref.qualifier = std::string(qualifier);
  ref.sequence = std::string(sequence);
  return ref;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : tokens_(Lex(text)) {}

  std::unique_ptr<Expr> Whole() {
    std::unique_ptr<Expr> expr = Or();
    if (Peek().kind != Token::Kind::kEnd) throw ExpressionError("unexpected '" + Describe(Peek()) + "'");
    return expr;
  }

 private:
  const Token& Peek() const { return tokens_[next_]; }
  const Token& Take() {
    const Token& token = tokens_[next_];
    if (token.kind != Token::Kind::kEnd) ++next_;
    return token;
  }
  bool PeekWord(std::string_view word) const {
    return Peek().kind == Token::Kind::kWord && !Peek().hasLabel && Peek().text == word;
  }
  static std::string Describe(const Token& token) {
    switch (token.kind) {
      case Token::Kind::kOpen: return "(";
      case Token::Kind::kClose: return ")";
      case Token::Kind::kComma: return ",";
      case Token::Kind::kBar: return "|";
      case Token::Kind::kEnd: return "end of condition";
      default: return token.text;
    }
  }
  void Expect(Token::Kind kind, const char* what) {
    if (Peek().kind != kind) throw ExpressionError(std::string("expected ") + what + ", found '" + Describe(Peek()) + "'");
    Take();
  }

  std::unique_ptr<Expr> Or() { return Chain("or", Expr::Kind::kOr, &Parser::And); }
  std::unique_ptr<Expr> And() { return Chain("and", Expr::Kind::kAnd, &Parser::Unary); }

  // operand { word operand }: one node of the kind, or the lone operand.
  std::unique_ptr<Expr> Chain(const char* word, Expr::Kind kind, std::unique_ptr<Expr> (Parser::*operand)()) {
    std::unique_ptr<Expr> left = (this->*operand)();
    if (!PeekWord(word)) return left;
    auto node = std::make_unique<Expr>();
    node->kind = kind;
    node->operands.push_back(std::move(left));
    while (PeekWord(word)) {
      Take();
      node->operands.push_back((this->*operand)());
    }
    return node;
  }

  // Each "not" and "(" goes one level deeper into the reader's own stack, so
  // their nesting is bounded; real conditions nest a handful deep.
  class Deeper {
   public:
    explicit Deeper(int& depth) : depth_(depth) {
      if (++depth_ > kMaxNesting) throw ExpressionError("condition nested too deeply");
    }
    ~Deeper() { --depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;

   private:
    int& depth_;
  };

  std::unique_ptr<Expr> Unary() {
    if (PeekWord("not")) {
      Take();
      const Deeper deeper(depth_);
      auto node = std::make_unique<Expr>();
      node->kind = Expr::Kind::kNot;
      node->operands.push_back(Unary());
      return node;
    }
    if (Peek().kind == Token::Kind::kOpen) {
      Take();
      const Deeper deeper(depth_);
      std::unique_ptr<Expr> inner = Or();
      Expect(Token::Kind::kClose, "')'");
      return inner;
    }
    return Atom();
  }

  FieldRef Ref() {
    const Token& token = Take();
    if (token.kind != Token::Kind::kWord || token.hasLabel) {
      throw ExpressionError("expected a field, found '" + Describe(token) + "'");
    }
    if (token.text.find('.') != std::string::npos) throw ExpressionError("expected a field, found '" + token.text + "'");
    return ParseRef(token.text);
  }

  // A subfield: 32A.Currency or 23E."Instruction Code".
  Operand Value() {
    const Token& token = Take();
    if (token.kind != Token::Kind::kWord) throw ExpressionError("expected a subfield, found '" + Describe(token) + "'");
    Operand operand;
    operand.literal = false;
    if (token.hasLabel) {
      operand.field = ParseRef(token.text);
      operand.text = token.label;
    } else {
      const std::size_t dot = token.text.find('.');
      if (dot == std::string::npos || dot + 1 == token.text.size()) {
        throw ExpressionError("expected a subfield (field.label), found '" + token.text + "'");
      }
      operand.field = ParseRef(std::string_view(token.text).substr(0, dot));
      operand.text = token.text.substr(dot + 1);
    }
    return operand;
  }

  Operand ValueOrLiteral() {
    const Token& token = Peek();
    if (token.kind == Token::Kind::kText) {
      Operand operand;
      operand.text = Take().text;
      return operand;
    }
    if (token.kind == Token::Kind::kWord && (token.hasLabel || (token.text.find('.') != std::string::npos && LooksLikeField(token.text)))) {
      return Value();
    }
    if (token.kind != Token::Kind::kWord) throw ExpressionError("expected a value, found '" + Describe(token) + "'");
    Operand operand;
    operand.text = Take().text;
    return operand;
  }

  bool TakeOp(Op* op) {
    static const std::pair<const char*, Op> kOps[] = {{"=", Op::kEq}, {"!=", Op::kNe}, {"<", Op::kLt},
                                                      {"<=", Op::kLe}, {">", Op::kGt}, {">=", Op::kGe}};
    for (const auto& [word, value] : kOps) {
      if (PeekWord(word)) {
        Take();
        *op = value;
        return true;
      }
    }
    return false;
  }

  std::unique_ptr<Expr> Atom() {
    auto node = std::make_unique<Expr>();
    const auto single = [&](Expr::Kind kind) {
      Take();
      node->kind = kind;
      node->groups.push_back({Ref()});
    };
    if (PeekWord("present")) {
      single(Expr::Kind::kPresent);
    } else if (PeekWord("absent")) {
      single(Expr::Kind::kAbsent);
    } else if (PeekWord("count")) {
      single(Expr::Kind::kCount);
      if (!TakeOp(&node->op)) throw ExpressionError("'count' needs a comparison");
      const Token& number = Take();
      char* end = nullptr;
      node->number = std::strtol(number.text.c_str(), &end, 10);
      if (number.kind != Token::Kind::kWord || number.text.empty() || *end != '\0') {
        throw ExpressionError("'count' needs a number, found '" + Describe(number) + "'");
      }
    } else if (PeekWord("one-of") || PeekWord("at-most-one") || PeekWord("at-least-one")) {
      node->kind = PeekWord("one-of") ? Expr::Kind::kOneOf
                   : PeekWord("at-most-one") ? Expr::Kind::kAtMostOne
                                             : Expr::Kind::kAtLeastOne;
      Take();
      node->groups.emplace_back();
      node->groups.back().push_back(Ref());
      while (Peek().kind == Token::Kind::kComma || Peek().kind == Token::Kind::kBar) {
        if (Take().kind == Token::Kind::kBar) node->groups.emplace_back();
        node->groups.back().push_back(Ref());
      }
      if (node->groups.size() < 2) throw ExpressionError("a list of groups needs at least two ('|' between groups)");
    } else if (PeekWord("has")) {
      Take();
      node->kind = Expr::Kind::kHas;
      node->left = Value();
    } else {
      if (PeekWord("all")) {
        Take();
        node->all = true;
      }
      node->left = Value();
      if (PeekWord("in") || PeekWord("not-in")) {
        node->kind = Take().text == "in" ? Expr::Kind::kIn : Expr::Kind::kNotIn;
        Expect(Token::Kind::kOpen, "'('");
        while (true) {
          const Token& code = Take();
          if (code.kind != Token::Kind::kWord && code.kind != Token::Kind::kText) {
            throw ExpressionError("expected a code, found '" + Describe(code) + "'");
          }
          node->codes.push_back(code.text);
          if (Peek().kind == Token::Kind::kClose) break;
          Expect(Token::Kind::kComma, "',' or ')'");
        }
        Take();
      } else {
        node->kind = Expr::Kind::kCompare;
        if (!TakeOp(&node->op)) throw ExpressionError("expected a comparison or 'in' after the subfield, found '" + Describe(Peek()) + "'");
        node->right = ValueOrLiteral();
      }
    }
    return node;
  }

  static constexpr int kMaxNesting = 100;

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  int depth_ = 0;
};

std::string PrintRef(const FieldRef& ref) {
  std::string out;
  if (ref.Resolved()) {
    out = "#";
    for (std::size_t i = 0; i < ref.targets.size(); ++i) {
      if (i > 0) out += '+';
      out += std::to_string(ref.targets[i].number) + "/" + ref.targets[i].tag;
    }
    if (!ref.qualifier.empty()) out += ":" + ref.qualifier;
    return out;
  }
  out = ref.tag;
  if (!ref.qualifier.empty()) out += ":" + ref.qualifier;
  if (!ref.sequence.empty()) out += "@" + ref.sequence;
  return out;
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string PrintOperand(const Operand& operand) {
  if (operand.literal) return Quote(operand.text);
  return PrintRef(operand.field) + "." + Quote(operand.text);
}

const char* OpText(Op op) {
  switch (op) {
    case Op::kEq: return "=";
    case Op::kNe: return "!=";
    case Op::kLt: return "<";
    case Op::kLe: return "<=";
    case Op::kGt: return ">";
    case Op::kGe: return ">=";
  }
  return "=";
}

std::string PrintNode(const Expr& expr);

bool IsChain(const Expr& expr) { return expr.kind == Expr::Kind::kAnd || expr.kind == Expr::Kind::kOr; }

// Brackets only where the reader needs them ("and" binds tighter than "or"),
// so every bracket printed stood in the text read and a printed condition
// never nests deeper than the reader allows.
std::string PrintOperandOf(const Expr& parent, const Expr& child) {
  const bool bare = !IsChain(child) || (parent.kind == Expr::Kind::kOr && child.kind == Expr::Kind::kAnd);
  return bare ? PrintNode(child) : "(" + PrintNode(child) + ")";
}

std::string PrintNode(const Expr& expr) {
  switch (expr.kind) {
    case Expr::Kind::kAnd:
    case Expr::Kind::kOr: {
      std::string out;
      for (std::size_t i = 0; i < expr.operands.size(); ++i) {
        if (i > 0) out += expr.kind == Expr::Kind::kAnd ? " and " : " or ";
        out += PrintOperandOf(expr, *expr.operands[i]);
      }
      return out;
    }
    case Expr::Kind::kNot: return "not " + PrintOperandOf(expr, *expr.operands[0]);
    case Expr::Kind::kPresent: return "present " + PrintRef(expr.groups[0][0]);
    case Expr::Kind::kAbsent: return "absent " + PrintRef(expr.groups[0][0]);
    case Expr::Kind::kCount:
      return "count " + PrintRef(expr.groups[0][0]) + " " + OpText(expr.op) + " " + std::to_string(expr.number);
    case Expr::Kind::kOneOf:
    case Expr::Kind::kAtMostOne:
    case Expr::Kind::kAtLeastOne: {
      std::string out = expr.kind == Expr::Kind::kOneOf      ? "one-of "
                        : expr.kind == Expr::Kind::kAtMostOne ? "at-most-one "
                                                              : "at-least-one ";
      for (std::size_t g = 0; g < expr.groups.size(); ++g) {
        if (g > 0) out += " | ";
        for (std::size_t i = 0; i < expr.groups[g].size(); ++i) {
          if (i > 0) out += ",";
          out += PrintRef(expr.groups[g][i]);
        }
      }
      return out;
    }
    case Expr::Kind::kHas: return "has " + PrintOperand(expr.left);
    case Expr::Kind::kCompare:
      return std::string(expr.all ? "all " : "") + PrintOperand(expr.left) + " " + OpText(expr.op) + " " +
             PrintOperand(expr.right);
    case Expr::Kind::kIn:
    case Expr::Kind::kNotIn: {
      std::string out = std::string(expr.all ? "all " : "") + PrintOperand(expr.left) +
                        (expr.kind == Expr::Kind::kIn ? " in (" : " not-in (");
      for (std::size_t i = 0; i < expr.codes.size(); ++i) {
        if (i > 0) out += ",";
        out += Quote(expr.codes[i]);
      }
      return out + ")";
    }
  }
  return std::string();
}

}  // namespace

std::unique_ptr<Expr> ParseExpression(std::string_view text) { return Parser(text).Whole(); }

std::string PrintExpression(const Expr& expr) { return PrintNode(expr); }

void CollectRefs(Expr& expr, std::vector<FieldRef*>* refs) {
  for (auto& operand : expr.operands) CollectRefs(*operand, refs);
  for (auto& group : expr.groups) {
    for (FieldRef& ref : group) refs->push_back(&ref);
  }
  if (expr.kind == Expr::Kind::kCompare || expr.kind == Expr::Kind::kIn || expr.kind == Expr::Kind::kNotIn ||
      expr.kind == Expr::Kind::kHas) {
    refs->push_back(&expr.left.field);
    if (expr.kind == Expr::Kind::kCompare && !expr.right.literal) refs->push_back(&expr.right.field);
  }
}

void CollectRefs(const Expr& expr, std::vector<const FieldRef*>* refs) {
  std::vector<FieldRef*> all;
  CollectRefs(const_cast<Expr&>(expr), &all);
  refs->insert(refs->end(), all.begin(), all.end());
}

void CollectOperands(Expr& expr, std::vector<Operand*>* operands) {
  for (auto& operand : expr.operands) CollectOperands(*operand, operands);
  if (expr.kind == Expr::Kind::kCompare || expr.kind == Expr::Kind::kIn || expr.kind == Expr::Kind::kNotIn ||
      expr.kind == Expr::Kind::kHas) {
    operands->push_back(&expr.left);
    if (expr.kind == Expr::Kind::kCompare && !expr.right.literal) operands->push_back(&expr.right);
  }
}

}  // namespace nvr
