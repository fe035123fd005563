#include "plugins/corvatine/RuleEngine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nvr {
namespace {

std::string_view View(const CvText& text) { return text.size == 0 ? std::string_view() : std::string_view(text.data, text.size); }

// Digits with at most one decimal comma, as amounts and rates are written.
bool AsNumber(std::string_view text, long double* value) {
  if (text.empty()) return false;
  bool digit = false, comma = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == ',' && !comma) {
      comma = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  // The text with a decimal point, terminated; on the stack unless long.
  char small[64];
  std::string large;
  char* plain = small;
  if (text.size() >= sizeof small) {
    large.resize(text.size());
    plain = large.data();
  }
  for (std::size_t i = 0; i < text.size(); ++i) plain[i] = text[i] == ',' ? '.' : text[i];
  plain[text.size()] = '\0';
  *value = std::strtold(plain, nullptr);
  return true;
}

bool Ordered(int order, Op op) {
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

bool Compare(std::string_view a, Op op, std::string_view b) {
  int order;
  long double x, y;
  if (AsNumber(a, &x) && AsNumber(b, &y)) {
    order = x < y ? -1 : (x > y ? 1 : 0);
  } else {
    const int c = a.compare(b);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return Ordered(order, op);
}

std::string_view ValueOf(const CvField& field, std::string_view label) {
  for (int i = 0; i < field.attributeCount; ++i) {
    if (View(field.attributes[i].label) == label) return View(field.attributes[i].value);
  }
  return std::string_view();
}

// Buffers of one thread's evaluations, kept from message to message.
struct Scratch {
  std::vector<int> sequenceIds;
  std::vector<std::pair<int, int>> byNumber;  // (field number, field index), sorted
  bool busy = false;
};

// Index of a sorted (number, value) list's entry for a number; -1 none.
int ValueFor(const std::vector<std::pair<int, int>>& sorted, int number) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), number,
                                   [](const std::pair<int, int>& entry, int n) { return entry.first < n; });
  return it != sorted.end() && it->first == number ? it->second : -1;
}

// One evaluation: a message and the occurrence a rule runs in.
class Evaluation {
 public:
  Evaluation(const CvMessage& message, const RuleEngine::TypePlan& plan, Scratch& scratch)
      : message_(message), plan_(plan), sequenceIds_(scratch.sequenceIds), byNumber_(scratch.byNumber) {
    sequenceIds_.assign(static_cast<std::size_t>(std::max(0, message.sequenceCount)), -1);
    for (int s = 0; s < message.sequenceCount; ++s) {
      const int first = message.sequences[s].firstField;
      if (first < 0 || first >= message.fieldCount) continue;
      const int id = ValueFor(plan_.innermost, message.fields[first].number);
      if (id < 0) continue;
      // A run of a grouped field inside an occurrence is no new occurrence.
      const int parent = message.sequences[s].parent;
      if (parent >= 0 && parent < s && sequenceIds_[parent] == id) continue;
      sequenceIds_[s] = id;
    }
    byNumber_.clear();
    for (int f = 0; f < message.fieldCount; ++f) byNumber_.emplace_back(message.fields[f].number, f);
    std::sort(byNumber_.begin(), byNumber_.end());
  }

  int SequenceCount() const { return static_cast<int>(sequenceIds_.size()); }
  int SequenceId(int s) const { return sequenceIds_[static_cast<std::size_t>(s)]; }

  // occurrence -1: the whole message.
  void Enter(int occurrence, int sequenceId) {
    occurrence_ = occurrence;
    local_ = occurrence < 0 ? nullptr : &plan_.inside[static_cast<std::size_t>(sequenceId)];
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
        long count = 0;
        ForEachMatch(expr.groups[0][0], [&](int) {
          ++count;
          return false;
        });
        // Both sides are numbers unless the rule's is negative.
        if (expr.number < 0) return Compare(std::to_string(count), expr.op, std::to_string(expr.number));
        const int order = count < expr.number ? -1 : (count > expr.number ? 1 : 0);
        return Ordered(order, expr.op);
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
      case Expr::Kind::kHas:
        return ForEachMatch(expr.left.field,
                            [&](int f) { return !ValueOf(message_.fields[f], expr.left.text).empty(); });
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
        // any: some left field holds; all: none fails (and none at all holds).
        const bool decided = ForEachMatch(expr.left.field, [&](int f) {
          const std::string_view value = ValueOf(message_.fields[f], expr.left.text);
          bool holds;
          if (expr.kind == Expr::Kind::kCompare) {
            holds = Compare(value, expr.op, right);
          } else {
            const bool listed = std::find(expr.codes.begin(), expr.codes.end(), value) != expr.codes.end();
            holds = expr.kind == Expr::Kind::kIn ? listed : !listed;
          }
          return expr.all ? !holds : holds;
        });
        return decided ? !expr.all : expr.all;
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
    return local_ != nullptr && std::binary_search(local_->begin(), local_->end(), number);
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

  // Calls visit(f) for the fields the reference finds, each once, in message
  // order per field number; stops and returns true when visit does.
  template <class Visit>
  bool ForEachMatch(const FieldRef& ref, Visit&& visit) const {
    for (std::size_t t = 0; t < ref.targets.size(); ++t) {
      const int number = ref.targets[t].number;
      bool repeated = false;
      for (std::size_t u = 0; u < t && !repeated; ++u) repeated = ref.targets[u].number == number;
      if (repeated) continue;
      for (auto it = FirstOf(number); it != byNumber_.end() && it->first == number; ++it) {
        if (Matches(ref, it->second) && visit(it->second)) return true;
      }
    }
    return false;
  }

  // The first field in message order the reference finds; -1 none.
  int FirstMatch(const FieldRef& ref) const {
    int found = -1;
    for (const FieldTarget& target : ref.targets) {
      for (auto it = FirstOf(target.number); it != byNumber_.end() && it->first == target.number; ++it) {
        if (found >= 0 && it->second >= found) break;
        if (Matches(ref, it->second)) {
          found = it->second;
          break;
        }
      }
    }
    return found;
  }

  std::vector<std::pair<int, int>>::const_iterator FirstOf(int number) const {
    return std::lower_bound(byNumber_.begin(), byNumber_.end(), number,
                            [](const std::pair<int, int>& entry, int n) { return entry.first < n; });
  }

  const CvMessage& message_;
  const RuleEngine::TypePlan& plan_;
  std::vector<int>& sequenceIds_;
  std::vector<std::pair<int, int>>& byNumber_;
  int occurrence_ = -1;
  const std::vector<int>* local_ = nullptr;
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
  for (const RuleTable& table : file_.tables) {
    TypePlan& plan = types_[table.type];
    TablePlan tablePlan{&table, {}};
    for (const CompiledRule& rule : table.rules) tablePlan.rules.push_back(RulePlan{&rule, -1});
    plan.tables.push_back(std::move(tablePlan));
  }
  for (auto& [type, plan] : types_) {
    const auto layout = file_.layouts.find(type);
    if (layout == file_.layouts.end()) continue;
    // Sequence ids in order of first mention.
    std::map<std::string, int, std::less<>> ids;
    const auto idOf = [&](const std::string& name) {
      const auto [it, added] = ids.emplace(name, static_cast<int>(ids.size()));
      if (added) plan.inside.emplace_back();
      return it->second;
    };
    for (const auto& [number, chain] : layout->second.chains) {
      if (chain.empty()) continue;
      for (const std::string& name : chain) {
        std::vector<int>& numbers = plan.inside[static_cast<std::size_t>(idOf(name))];
        if (numbers.empty() || numbers.back() != number) numbers.push_back(number);  // chains are by number
      }
      plan.innermost.emplace_back(number, idOf(chain.back()));
    }
    for (TablePlan& table : plan.tables) {
      for (RulePlan& rule : table.rules) {
        const auto id = ids.find(rule.rule->each);
        // A sequence that is no field's innermost never occurs in a message.
        if (!rule.rule->each.empty() && id != ids.end()) rule.each = id->second;
      }
    }
  }
}

bool RuleEngine::Covers(std::string_view type) const { return types_.find(type) != types_.end(); }

int RuleEngine::Validate(const CvMessage& message, CvReport report, void* context) const {
  const std::string_view type = View(message.type);
  const auto found = types_.find(type);
  if (found == types_.end()) return 0;
  const TypePlan& plan = found->second;
  // This thread's buffers, unless a report handler validates again.
  thread_local Scratch shared;
  Scratch own;
  Scratch& scratch = shared.busy ? own : shared;
  struct Busy {
    Scratch& scratch;
    explicit Busy(Scratch& s) : scratch(s) { scratch.busy = true; }
    ~Busy() { scratch.busy = false; }
  } busy(scratch);
  Evaluation evaluation(message, plan, scratch);
  const std::string_view flag = View(message.validationFlag);
  int failed = 0;
  for (const TablePlan& table : plan.tables) {
    if (!FlagSelects(*table.table, flag)) continue;
    for (const RulePlan& planned : table.rules) {
      const CompiledRule& rule = *planned.rule;
      const auto run = [&](int occurrence) {
        evaluation.Enter(occurrence, planned.each);
        if (rule.when && !evaluation.Holds(*rule.when)) return;
        const bool holds = rule.require ? evaluation.Holds(*rule.require) : evaluation.RunCheck(rule.check);
        if (holds) return;
        ++failed;
        const std::string text =
            "Error Code " + rule.code + " (rule " + rule.id + " of " + table.table->type + ")\n" + rule.text;
        report(context, text.data(), text.size(), evaluation.LineOf(rule));
      };
      bool occurred = false;
      if (planned.each >= 0) {
        for (int s = 0; s < evaluation.SequenceCount(); ++s) {
          if (evaluation.SequenceId(s) != planned.each) continue;
          occurred = true;
          run(s);
        }
      }
      // A sequence the tree does not hold as one (it occurs once, its
      // fields at the top): the message is its occurrence.
      if (!occurred) run(-1);
    }
  }
  return failed;
}

}  // namespace nvr
