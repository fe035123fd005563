#include "plugins/corvatine/RuleEngine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace nvr {
namespace {

std::string_view View(const CvText& text) { return text.size == 0 ? std::string_view() : std::string_view(text.data, text.size); }

// Digits with at most one decimal comma, as amounts and rates are written.
bool AsNumber(std::string_view text, long double* value) {
  if (text.empty()) return false;
  bool digit = false, comma = false;
  std::string plain;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
      plain.push_back(c);
    } else if (c == ',' && !comma) {
      comma = true;
      plain.push_back('.');
    } else {
      return false;
    }
  }
  if (!digit) return false;
  *value = std::strtold(plain.c_str(), nullptr);
  return true;
}

bool Compare(std::string_view a, Op op, std::string_view b) {
  int order;
  long double x, y;
  if (AsNumber(a, &x) && AsNumber(b, &y)) {
    order = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    const int c = a.compare(b);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  switch (op) {
    case Op::kEq: return order == 0;
    case Op::kNe: return order != 0;
    case Op::kLt: return order < 0;
    case Op::kLe: return order <= 0;
    case Op::kGt: return order > 0;
    case Op::kGe: return order >= 0;
  }
  return false;
}

std::string_view ValueOf(const CvField& field, std::string_view label) {
  for (int i = 0; i < field.attributeCount; ++i) {
    if (View(field.attributes[i].label) == label) return View(field.attributes[i].value);
  }
  return std::string_view();
}

// One evaluation: a message and the occurrence a rule runs in.
class Evaluation {
 public:
  Evaluation(const CvMessage& message, const TypeLayout* layout) : message_(message), layout_(layout) {
    sequenceIds_.resize(static_cast<std::size_t>(std::max(0, message.sequenceCount)));
    for (int s = 0; s < message.sequenceCount; ++s) {
      const int first = message.sequences[s].firstField;
      if (first < 0 || first >= message.fieldCount) continue;
      const std::vector<std::string>* chain = ChainOf(message.fields[first].number);
      if (chain == nullptr || chain->empty()) continue;
      // A run of a grouped field inside an occurrence is no new occurrence.
      const int parent = message.sequences[s].parent;
      if (parent >= 0 && parent < s && sequenceIds_[parent] == chain->back()) continue;
      sequenceIds_[s] = chain->back();
    }
  }

  // The occurrences of a sequence id (tree sequences carrying it).
  std::vector<int> Occurrences(const std::string& id) const {
    std::vector<int> found;
    for (int s = 0; s < message_.sequenceCount; ++s) {
      if (sequenceIds_[s] == id) found.push_back(s);
    }
    return found;
  }

  void Enter(int occurrence, const std::string& id) {
    occurrence_ = occurrence;
    scopeId_ = id;
  }

  bool Holds(const Expr& expr) const {
    switch (expr.kind) {
      case Expr::Kind::kAnd:
        return std::all_of(expr.operands.begin(), expr.operands.end(), [&](const auto& e) { return Holds(*e); });
      case Expr::Kind::kOr:
        return std::any_of(expr.operands.begin(), expr.operands.end(), [&](const auto& e) { return Holds(*e); });
      case Expr::Kind::kNot: return !Holds(*expr.operands[0]);
      case Expr::Kind::kPresent: return FirstMatch(expr.groups[0][0]) >= 0;
      case Expr::Kind::kAbsent: return FirstMatch(expr.groups[0][0]) < 0;
      case Expr::Kind::kCount: {
        const long count = static_cast<long>(Matches(expr.groups[0][0]).size());
        return Compare(std::to_string(count), expr.op, std::to_string(expr.number));
      }
      case Expr::Kind::kOneOf:
      case Expr::Kind::kAtMostOne:
      case Expr::Kind::kAtLeastOne: {
        int present = 0;
        for (const auto& group : expr.groups) {
          if (std::any_of(group.begin(), group.end(), [&](const FieldRef& ref) { return FirstMatch(ref) >= 0; })) {
            ++present;
          }
        }
        if (expr.kind == Expr::Kind::kOneOf) return present == 1;
        if (expr.kind == Expr::Kind::kAtMostOne) return present <= 1;
        return present >= 1;
      }
      case Expr::Kind::kHas: {
        for (int f : Matches(expr.left.field)) {
          if (!ValueOf(message_.fields[f], expr.left.text).empty()) return true;
        }
        return false;
      }
      case Expr::Kind::kCompare:
      case Expr::Kind::kIn:
      case Expr::Kind::kNotIn: {
        std::string_view right;
        if (expr.kind == Expr::Kind::kCompare) {
          if (expr.right.literal) {
            right = expr.right.text;
          } else {
            const int f = FirstMatch(expr.right.field);
            if (f >= 0) right = ValueOf(message_.fields[f], expr.right.text);
          }
        }
        const std::vector<int> left = Matches(expr.left.field);
        if (left.empty()) return expr.all;
        for (int f : left) {
          const std::string_view value = ValueOf(message_.fields[f], expr.left.text);
          bool holds;
          if (expr.kind == Expr::Kind::kCompare) {
            holds = Compare(value, expr.op, right);
          } else {
            const bool listed = std::find(expr.codes.begin(), expr.codes.end(), value) != expr.codes.end();
            holds = expr.kind == Expr::Kind::kIn ? listed : !listed;
          }
          if (holds && !expr.all) return true;
          if (!holds && expr.all) return false;
        }
        return expr.all;
      }
    }
    return false;
  }

  bool RunCheck(const std::string& name) const {
    if (name == "same-currency-country") {
      std::string_view first;
      for (int f = 0; f < message_.fieldCount; ++f) {
        if (!InScope(f)) continue;
        const std::string_view currency = ValueOf(message_.fields[f], "Currency");
        if (currency.size() < 2) continue;
        if (first.empty()) first = currency.substr(0, 2);
        else if (currency.substr(0, 2) != first) return false;
      }
      return true;
    }
    if (name == "floor-limit-marks") {
      // The 34F fields in order: one without a mark, or D then C.
      std::vector<std::string_view> marks;
      for (int f = 0; f < message_.fieldCount; ++f) {
        if (InScope(f) && View(message_.fields[f].tag) == "34F") marks.push_back(ValueOf(message_.fields[f], "D/C Mark"));
      }
      if (marks.size() == 1) return marks[0].empty();
      if (marks.size() == 2) return marks[0] == "D" && marks[1] == "C";
      return true;
    }
    return true;
  }

  // The field line a failure is reported at.
  int LineOf(const CompiledRule& rule) const {
    for (const Expr* expr : {rule.require.get(), rule.when.get()}) {
      if (expr == nullptr) continue;
      std::vector<const FieldRef*> refs;
      CollectRefs(*expr, &refs);
      for (const FieldRef* ref : refs) {
        const int f = FirstMatch(*ref);
        if (f >= 0) return message_.fields[f].fieldLine;
      }
    }
    if (occurrence_ >= 0) {
      const int first = message_.sequences[occurrence_].firstField;
      if (first >= 0 && first < message_.fieldCount) return message_.fields[first].fieldLine;
    }
    return 0;
  }

 private:
  const std::vector<std::string>* ChainOf(int number) const {
    if (layout_ == nullptr) return nullptr;
    const auto it = layout_->chains.find(number);
    return it == layout_->chains.end() ? nullptr : &it->second;
  }

  // Whether a field lies in the current occurrence.
  bool InScope(int field) const {
    if (occurrence_ < 0) return true;
    int s = message_.fields[field].sequence;
    int guard = message_.sequenceCount;
    while (s >= 0 && s < message_.sequenceCount && guard-- > 0) {
      if (s == occurrence_) return true;
      s = message_.sequences[s].parent;
    }
    return false;
  }

  // Fields of the current sequence are looked for in the occurrence only.
  bool Local(int number) const {
    if (occurrence_ < 0) return false;
    const std::vector<std::string>* chain = ChainOf(number);
    return chain != nullptr && std::find(chain->begin(), chain->end(), scopeId_) != chain->end();
  }

  bool Matches(const FieldRef& ref, int f) const {
    const CvField& field = message_.fields[f];
    for (const FieldTarget& target : ref.targets) {
      if (target.number != field.number || View(field.tag) != target.tag) continue;
      if (!ref.qualifier.empty() && View(field.qualifier) != ref.qualifier) return false;
      return !Local(target.number) || InScope(f);
    }
    return false;
  }

  int FirstMatch(const FieldRef& ref) const {
    for (int f = 0; f < message_.fieldCount; ++f) {
      if (Matches(ref, f)) return f;
    }
    return -1;
  }

  std::vector<int> Matches(const FieldRef& ref) const {
    std::vector<int> found;
    for (int f = 0; f < message_.fieldCount; ++f) {
      if (Matches(ref, f)) found.push_back(f);
    }
    return found;
  }

  const CvMessage& message_;
  const TypeLayout* layout_;
  std::vector<std::string> sequenceIds_;
  int occurrence_ = -1;
  std::string scopeId_;
};

bool FlagSelects(const RuleTable& table, std::string_view flag) {
  if (table.flags.empty()) return true;
  for (const std::string& listed : table.flags) {
    if (listed == "-" ? flag.empty() : listed == flag) return true;
  }
  return false;
}

}  // namespace

RuleEngine::RuleEngine(RuleFile file) : file_(std::move(file)) {
  for (const RuleTable& table : file_.tables) tablesByType_[table.type].push_back(&table);
}

bool RuleEngine::Covers(std::string_view type) const { return tablesByType_.find(type) != tablesByType_.end(); }

int RuleEngine::Validate(const CvMessage& message, CvReport report, void* context) const {
  const std::string_view type = View(message.type);
  const auto tables = tablesByType_.find(type);
  if (tables == tablesByType_.end()) return 0;
  const auto layout = file_.layouts.find(std::string(type));
  Evaluation evaluation(message, layout == file_.layouts.end() ? nullptr : &layout->second);
  const std::string_view flag = View(message.validationFlag);
  int failed = 0;
  for (const RuleTable* table : tables->second) {
    if (!FlagSelects(*table, flag)) continue;
    for (const CompiledRule& rule : table->rules) {
      std::vector<int> occurrences{-1};
      if (!rule.each.empty()) {
        occurrences = evaluation.Occurrences(rule.each);
        // A sequence the tree does not hold as one (it occurs once, its
        // fields at the top): the message is its occurrence.
        if (occurrences.empty()) occurrences.push_back(-1);
      }
      for (int occurrence : occurrences) {
        evaluation.Enter(occurrence, occurrence < 0 ? std::string() : rule.each);
        if (rule.when && !evaluation.Holds(*rule.when)) continue;
        const bool holds = rule.require ? evaluation.Holds(*rule.require) : evaluation.RunCheck(rule.check);
        if (holds) continue;
        ++failed;
        const std::string text =
            "Error Code " + rule.code + " (rule " + rule.id + " of " + table->type + ")\n" + rule.text;
        report(context, text.data(), text.size(), evaluation.LineOf(rule));
      }
    }
  }
  return failed;
}

}  // namespace nvr
