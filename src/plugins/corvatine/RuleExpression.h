// RuleExpression: the conditions of the network validated rules (`if`,
// `require`), their parser and printer. Shared by the rule compiler, which
// reads the source form and writes the resolved form, and the plug-in, which
// reads the resolved form.
//
// Source form of a field reference: 32A, 59a, 98A:SETT, 50F@B; resolved form:
// #<number>/<tag>+<number>/<tag>...[:QUAL], the structure's field numbers
// with the concrete tag each may carry. Labels are printed quoted.
//
// Failures: ExpressionError (a std::runtime_error) with the reason; callers
// add the place.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nvr {

class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FieldTarget {
  int number = 0;
  std::string tag;
  friend bool operator==(const FieldTarget&, const FieldTarget&) = default;
};

struct FieldRef {
  std::string tag;       // source form: as written ("59a")
  std::string sequence;  // source form: after @
  std::string qualifier;
  std::vector<FieldTarget> targets;  // resolved form
  bool Resolved() const { return !targets.empty(); }
};

struct Operand {
  bool literal = true;
  std::string text;  // the literal, or the label
  FieldRef field;
};

enum class Op { kEq, kNe, kLt, kLe, kGt, kGe };

struct Expr {
  enum class Kind { kAnd, kOr, kNot, kPresent, kAbsent, kCount, kOneOf, kAtMostOne, kAtLeastOne, kCompare, kIn,
                    kNotIn, kHas };
  Kind kind = Kind::kAnd;
  std::vector<std::unique_ptr<Expr>> operands;  // and, or, not
  std::vector<std::vector<FieldRef>> groups;    // presence atoms; present/absent/count: one group of one
  bool all = false;
  Op op = Op::kEq;
  Operand left, right;             // compare; left also for in, not-in, has
  std::vector<std::string> codes;  // in, not-in
  long number = 0;                 // count
};

std::unique_ptr<Expr> ParseExpression(std::string_view text);
std::string PrintExpression(const Expr& expr);

// Every field reference of the expression, in reading order.
void CollectRefs(Expr& expr, std::vector<FieldRef*>* refs);
void CollectRefs(const Expr& expr, std::vector<const FieldRef*>* refs);
// Every subfield operand (left, and right when not a literal).
void CollectOperands(Expr& expr, std::vector<Operand*>* operands);

}  // namespace nvr
