#include "rules/compiler/StructureDeriver.h"

#include <algorithm>
#include <set>

namespace rulec {
namespace {

constexpr int kMaxLevel = 19;
constexpr int kMaxUndelimitedLevel = 2;

struct Position {
  const FieldDecl* field = nullptr;
  int index = 0;  // state reached after the field
  int level = 0;
  std::string marker;
  std::string contend;
  std::string qualifierKey;
  std::string status;          // rule entry status
  std::string detailedName;    // rule entry detailed name
  int startRep = 0;
  int endRep = 0;
  int groupKey = 0;
  bool inRepetitiveBlock = false;
};

struct Expr {
  bool nullable = false;
  std::set<int> first;
  std::set<int> last;
};

class Deriver {
 public:
  Deriver(const MessageDecl& message, const CatalogueView& catalogue) : message_(message), catalogue_(catalogue) {
    out_.type = message.type;
  }

  DerivedMessage Run() {
    Context top;
    CollectPositions(message_.body, top);
    CheckNumbers();
    follow_.assign(positions_.size() + 1, {});
    const Expr root = Build(message_.body);
    BuildStateRows(root);
    BuildRuleEntries();
    BuildQualifSpecs();
    BuildDescriptions();
    BuildMLDetails();
    return std::move(out_);
  }

 private:
  struct Context {
    int depth = 0;                  // depth of the innermost sequence (0: none)
    bool delimited = false;         // the sequences around are delimited ones
    bool undelimited = false;       // ... or undelimited ones
    bool repetitive = false;        // some sequence or group around repeats
    int groupKey = 0;               // tag number of the innermost sequence's first field
  };

  [[noreturn]] void Fail(const SourcePlace& place, const std::string& why) const {
    throw DeriveError(place.Text() + ": " + message_.type + ": " + why);
  }

  static std::string FieldText(const FieldDecl& field) {
    return "field " + std::to_string(field.number) + " (" + field.tag + ")";
  }

  Position& Add(const FieldDecl& field, const Context& context) {
    Position position;
    position.field = &field;
    position.index = static_cast<int>(positions_.size()) + 1;
    position.level = context.depth;
    position.status = field.mandatory ? "M" : "O";
    position.detailedName = field.name;
    position.groupKey = context.groupKey;
    position.inRepetitiveBlock = context.repetitive;
    if (field.repetitive) position.startRep = position.endRep = field.number;
    if (field.Generic() && !field.open) {
      position.qualifierKey = message_.type + "_" + field.tag.substr(0, 2) + "_" + std::to_string(field.number);
    }
    const bool delimiter = field.tag == "16R" || field.tag == "16S";
    if (delimiter) Fail(field.place, field.tag + " stands only as the first or last field of a sequence with block=");
    if (field.grouped) {
      position.level = context.depth + 1;
      position.marker = "mul_start";
      if (context.delimited) Fail(field.place, "a grouped field inside a sequence with block= is not supported");
      if (position.level > kMaxUndelimitedLevel) {
        Fail(field.place, FieldText(field) + ": a grouped field forms a sequence deeper than level 2");
      }
    }
    positions_.push_back(position);
    return positions_.back();
  }

  void CollectPositions(const SequenceDecl& sequence, const Context& outer) {
    Context context = outer;
    const std::size_t firstPosition = positions_.size();
    const auto firstNumber = [&]() {
      const ElementDecl& first = sequence.elements.front();
      return first.field ? first.field->number : 0;
    };
    switch (sequence.kind) {
      case SequenceDecl::Kind::kMessage:
        break;
      case SequenceDecl::Kind::kGroup:
        context.repetitive = context.repetitive || sequence.repetitive;
        break;
      case SequenceDecl::Kind::kDelimited:
      case SequenceDecl::Kind::kUndelimited: {
        const bool delimited = sequence.kind == SequenceDecl::Kind::kDelimited;
        context.depth = outer.depth + 1;
        context.repetitive = context.repetitive || sequence.repetitive;
        if (context.depth > kMaxLevel) Fail(sequence.place, "sequences nest deeper than level 19");
        if ((delimited && outer.undelimited) || (!delimited && outer.delimited)) {
          Fail(sequence.place, "sequence " + sequence.id +
                                   ": sequences with and without block delimiters cannot nest in each other");
        }
        (delimited ? context.delimited : context.undelimited) = true;
        if (!delimited && context.depth > kMaxUndelimitedLevel) {
          Fail(sequence.place, "sequence " + sequence.id +
                                   ": a sequence without block delimiters is supported at levels 1 and 2 only");
        }
        if (sequence.elements.empty() || !sequence.elements.front().field) {
          Fail(sequence.place, "sequence " + sequence.id + " must start with a field");
        }
        context.groupKey = firstNumber();
        break;
      }
    }
    if (sequence.kind == SequenceDecl::Kind::kGroup && sequence.elements.empty()) Fail(sequence.place, "empty group");
    if (sequence.kind == SequenceDecl::Kind::kDelimited) {
      const ElementDecl& first = sequence.elements.front();
      const ElementDecl& last = sequence.elements.back();
      if (first.field->tag != "16R" || !last.field || last.field->tag != "16S" || sequence.elements.size() < 2) {
        Fail(sequence.place, "sequence " + sequence.id + " with block= must start with a 16R and end with a 16S field");
      }
    }
    for (std::size_t i = 0; i < sequence.elements.size(); ++i) {
      const ElementDecl& element = sequence.elements[i];
      if (element.sequence) {
        CollectPositions(*element.sequence, context);
        continue;
      }
      const FieldDecl& field = *element.field;
      const bool delimitedSequence = sequence.kind == SequenceDecl::Kind::kDelimited;
      if (delimitedSequence && (i == 0 || i + 1 == sequence.elements.size())) {
        const bool opens = i == 0;
        if (field.repetitive || field.Generic() || field.grouped) {
          Fail(field.place, FieldText(field) + " delimits a sequence and takes no flags or qualifiers");
        }
        Position position;
        position.field = &field;
        position.index = static_cast<int>(positions_.size()) + 1;
        position.level = context.depth;
        position.marker = opens ? "start" : "end";
        position.contend = sequence.blockCode;
        position.status = sequence.mandatory ? "M" : "O";
        position.detailedName = sequence.name;
        position.groupKey = context.groupKey;
        position.inRepetitiveBlock = context.repetitive;
        positions_.push_back(position);
        continue;
      }
      Position& position = Add(field, context);
      if (sequence.kind == SequenceDecl::Kind::kUndelimited && i == 0) {
        if (!field.mandatory || field.repetitive) {
          Fail(field.place, "sequence " + sequence.id + " without block delimiters must start with a mandatory,"
                                                        " non-repetitive field; " +
                                FieldText(field) + " is not");
        }
        position.marker = "seq_start";
        position.contend = sequence.id;
        if (!sequence.name.empty()) position.detailedName = sequence.name;
      }
    }
    // The first field of a repeating sequence or group carries the repetition.
    if (sequence.repetitive && positions_.size() > firstPosition) {
      Position& first = positions_[firstPosition];
      first.startRep = first.field->number;
      first.endRep = positions_.back().field->number;
      if (sequence.kind == SequenceDecl::Kind::kDelimited) first.status = sequence.mandatory ? "M" : "O";
    }
  }

  void CheckNumbers() {
    std::map<int, const Position*> numbers;
    for (const Position& position : positions_) {
      const auto [it, added] = numbers.emplace(position.field->number, &position);
      if (!added) {
        Fail(position.field->place, "field number " + std::to_string(position.field->number) + " is used twice");
      }
      endNumber_ = std::max(endNumber_, position.field->number + 1);
    }
    for (const Position& position : positions_) {
      const FieldDecl& field = *position.field;
      if (field.winsOver == 0) continue;
      const auto other = numbers.find(field.winsOver);
      if (other == numbers.end()) Fail(field.place, "wins-over names no field " + std::to_string(field.winsOver));
      bool shared = false;
      for (const std::string& tag : field.tags) {
        for (const std::string& otherTag : other->second->field->tags) shared = shared || tag == otherTag;
      }
      if (!shared) Fail(field.place, "wins-over " + std::to_string(field.winsOver) + ": the fields share no tag");
    }
  }

  // The field positions of an element as a regular expression (first, last,
  // nullable), recording follow positions on the way.
  Expr Build(const SequenceDecl& sequence) {
    Expr result;
    result.nullable = true;
    std::set<int> pendingLast;  // last positions of the elements so far that may be followed
    for (const ElementDecl& element : sequence.elements) {
      const Expr part = element.sequence ? Build(*element.sequence) : Build(*element.field);
      for (int p : pendingLast) follow_[p].insert(part.first.begin(), part.first.end());
      if (result.nullable) result.first.insert(part.first.begin(), part.first.end());
      if (!part.nullable) pendingLast.clear();
      pendingLast.insert(part.last.begin(), part.last.end());
      result.nullable = result.nullable && part.nullable;
    }
    result.last = pendingLast;
    if (sequence.kind != SequenceDecl::Kind::kMessage) {
      if (sequence.repetitive) {
        for (int p : result.last) follow_[p].insert(result.first.begin(), result.first.end());
      }
      if (!sequence.mandatory) result.nullable = true;
    }
    return result;
  }

  Expr Build(const FieldDecl& field) {
    const int p = PositionOf(field);
    Expr result;
    result.first = {p};
    result.last = {p};
    if (field.repetitive) follow_[p].insert(p);
    result.nullable = !field.mandatory;
    return result;
  }

  int PositionOf(const FieldDecl& field) const {
    for (const Position& position : positions_) {
      if (position.field == &field) return position.index;
    }
    return 0;
  }

  const Position& At(int index) const { return positions_[static_cast<std::size_t>(index - 1)]; }

  static bool IsDelimiter(const std::string& tag) { return tag == "16R" || tag == "16S"; }

  void BuildStateRows(const Expr& root) {
    std::set<int> reached;
    std::set<int> usedWins;
    for (int state = 0; state <= static_cast<int>(positions_.size()); ++state) {
      const std::set<int>& targets = state == 0 ? root.first : follow_[static_cast<std::size_t>(state)];
      // Which position takes each field in this state.
      std::map<std::string, int> takers;
      std::set<int> dropped;
      for (int q : targets) {
        const Position& candidate = At(q);
        for (const std::string& tag : candidate.field->tags) {
          const std::string key = IsDelimiter(tag) ? tag + ":" + candidate.contend : tag;
          auto [it, added] = takers.emplace(key, q);
          if (added) continue;
          const Position& holder = At(it->second);
          if (holder.field->winsOver == candidate.field->number) {
            dropped.insert(q);
            usedWins.insert(holder.index);
          } else if (candidate.field->winsOver == holder.field->number) {
            dropped.insert(it->second);
            usedWins.insert(q);
            it->second = q;
          } else {
            Fail(candidate.field->place,
                 "the state table would not be deterministic: after " + StateText(state) + " both " +
                     FieldText(*holder.field) + " and " + FieldText(*candidate.field) + " can take tag " + tag +
                     (IsDelimiter(tag) ? ":" + candidate.contend : std::string()) +
                     " (settle it with wins-over=)");
          }
        }
      }
      // A run of one grouped field forms one sequence; a second grouped field
      // right after it would be read as part of that run.
      if (state > 0 && At(state).marker == "mul_start") {
        for (int q : targets) {
          if (q != state && At(q).marker == "mul_start") {
            Fail(At(q).field->place, FieldText(*At(q).field) + " is grouped and may follow the grouped " +
                                         FieldText(*At(state).field) + "; their runs would form one sequence");
          }
        }
      }
      for (int q : targets) {
        if (dropped.count(q) != 0) continue;
        reached.insert(q);
        const Position& target = At(q);
        for (const std::string& tag : target.field->tags) {
          const std::string key = IsDelimiter(tag) ? tag + ":" + target.contend : tag;
          if (takers[key] != q) continue;
          StateTableRow row;
          row.FSMMsgType = message_.type;
          row.FSMState = state;
          row.FSMNextState = q;
          row.FSMTagValue = tag;
          row.FSMRepLevel = target.level;
          row.FSMSeqMarker = target.marker;
          row.FSMQualifier = target.qualifierKey;
          row.FSMContend = target.contend;
          row.FSMTagNo = std::to_string(target.field->number);
          out_.stateRows.push_back(std::move(row));
        }
      }
      const bool mayEnd = state == 0 ? root.nullable : root.last.count(state) != 0;
      if (mayEnd) {
        StateTableRow row;
        row.FSMMsgType = message_.type;
        row.FSMState = state;
        row.FSMNextState = state;
        row.FSMTagValue = "END";
        row.FSMTagNo = std::to_string(endNumber_);
        out_.stateRows.push_back(std::move(row));
      }
    }
    for (const Position& position : positions_) {
      if (reached.count(position.index) == 0) {
        Fail(position.field->place, FieldText(*position.field) + " can never be reached");
      }
      if (position.field->winsOver != 0 && usedWins.count(position.index) == 0) {
        out_.notes.push_back(message_.type + " " + FieldText(*position.field) + ": wins-over " +
                             std::to_string(position.field->winsOver) + " settles nothing");
      }
    }
  }

  std::string StateText(int state) const {
    if (state == 0) return "the start of the message";
    return FieldText(*At(state).field);
  }

  std::string QualifiersFor(const FieldDecl& field, const std::string& tag) const {
    const std::string letter = tag.size() == 3 ? tag.substr(2) : std::string();
    std::string all;
    std::string matching;
    for (const QualifierDecl& qualifier : field.qualifiers) {
      all += (all.empty() ? "" : ",") + qualifier.code;
      const bool fits = qualifier.options.empty() ||
                        std::find(qualifier.options.begin(), qualifier.options.end(), letter) !=
                            qualifier.options.end();
      if (fits) matching += (matching.empty() ? "" : ",") + qualifier.code;
    }
    if (!matching.empty()) return matching;
    return all.empty() ? std::string("*") : all;
  }

  void BuildRuleEntries() {
    int index = 0;
    for (const Position& position : positions_) {
      const FieldDecl& field = *position.field;
      for (const std::string& tag : field.tags) {
        RuleEntryRow entry;
        entry.RULStatus = position.status;
        entry.RULTag = tag;
        if (field.Generic()) entry.RULQualifier = QualifiersFor(field, tag);
        const auto format = catalogue_.formats.find(tag);
        const bool known = format != catalogue_.formats.end();
        entry.RULGenericFieldName = known ? format->second->description : field.name;
        entry.RULDetailedFieldName = position.detailedName.empty() ? entry.RULGenericFieldName : position.detailedName;
        entry.RULContentOptions = IsDelimiter(tag) ? position.contend : (known ? format->second->notation : "");
        entry.RULTagNo = std::to_string(field.number);
        entry.RULLevel = position.level;
        entry.RULTagIndex = ++index;
        entry.RULStartRep = position.startRep;
        entry.RULEndRep = position.endRep;
        entry.RULGroupKey = position.groupKey;
        entry.RULValue14 = position.level;
        entry.RULRepetitiveBlock = position.inRepetitiveBlock ? 1 : 0;
        entry.SeqMarker = position.marker;
        out_.ruleEntries.push_back(std::move(entry));
      }
    }
    RuleEntryRow end;
    end.RULStatus = "M";
    end.RULTag = "END";
    end.RULDetailedFieldName = "End of Message";
    end.RULGenericFieldName = "End of Message";
    end.RULTagNo = std::to_string(endNumber_);
    end.RULTagIndex = ++index;
    out_.ruleEntries.push_back(std::move(end));
  }

  void BuildQualifSpecs() {
    for (const Position& position : positions_) {
      const FieldDecl& field = *position.field;
      if (position.qualifierKey.empty()) continue;
      std::set<std::string> letters;
      for (const std::string& tag : field.tags) letters.insert(tag.size() == 3 ? tag.substr(2) : std::string("-"));
      int loadSeq = 0;
      const QualifierDecl* previous = nullptr;
      for (const QualifierDecl& qualifier : field.qualifiers) {
        for (const std::string& letter : qualifier.options) {
          if (letters.count(letter) == 0) {
            Fail(qualifier.place, "qualifier " + qualifier.code + ": option " + letter + " is not an option of " +
                                      FieldText(field));
          }
        }
        const int kind = qualifier.orList != 0 ? (qualifier.orListMandatory ? 3 : 2) : (qualifier.mandatory ? 1 : 0);
        if (previous != nullptr && previous->orList != 0 && qualifier.orList != 0 &&
            previous->orList != qualifier.orList && previous->orListMandatory == qualifier.orListMandatory) {
          Fail(qualifier.place, FieldText(field) + ": two either-or lists of the same kind stand next to each"
                                                   " other; the qualifier check would read them as one");
        }
        previous = &qualifier;
        QualifSpecRow row;
        row.QLFKey = position.qualifierKey;
        row.QLFLoadSeq = ++loadSeq;
        row.QLFOrder = loadSeq;
        row.QLFMandatory = kind;
        row.QLFRepeatable = qualifier.repetitive ? 1 : 0;
        row.QLFQualifier = qualifier.code;
        std::string options;
        if (qualifier.options.empty()) {
          for (const std::string& letter : letters) {
            if (letter != "-") options += (options.empty() ? "" : ",") + letter;
          }
        } else {
          for (const std::string& letter : qualifier.options) options += (options.empty() ? "" : ",") + letter;
        }
        row.QLFOption = options;
        row.QLFShortDesc = qualifier.name.empty() ? std::string("Qualifier Description") : qualifier.name;
        const auto known = catalogue_.qualifierNames.find(qualifier.code);
        row.QLFLogDesc = qualifier.name.empty() && known != catalogue_.qualifierNames.end() ? known->second
                                                                                            : row.QLFShortDesc;
        out_.qualifSpecs.push_back(std::move(row));
      }
    }
  }

  void AddDescription(const std::string& contend, const std::string& level, const std::string& tagNo,
                      const std::string& shortDesc, const std::string& longDesc) {
    DescriptionRow row;
    row.DSCMsgType = message_.type;
    row.DSCContend = contend;
    row.DSCSeqLevel = level;
    row.DSCShortDesc = shortDesc;
    row.DSCLongDesc = longDesc;
    row.DSCTagNo = tagNo;
    out_.descriptions.push_back(std::move(row));
  }

  void BuildDescriptions() {
    for (const Position& position : positions_) {
      const FieldDecl& field = *position.field;
      for (const std::string& tag : field.tags) {
        const auto format = catalogue_.formats.find(tag);
        std::string name = field.name;
        if (name.empty() && format != catalogue_.formats.end()) name = format->second->description;
        if (name.empty()) name = "Field " + tag;
        AddDescription(tag, std::to_string(position.level), std::to_string(field.number), name, name);
      }
    }
    // Sequence names last: where a key is shared they are the ones looked up by level.
    std::map<std::string, std::string> sequenceKeys;
    for (const Position& position : positions_) {
      if (position.marker.empty() || position.marker == "end") continue;
      const FieldDecl& field = *position.field;
      const std::string name = position.detailedName.empty() ? position.contend : position.detailedName;
      const std::string longName = position.marker == "mul_start" ? name : position.contend + " " + name;
      std::vector<std::pair<std::string, std::string>> keys;  // contend, level
      if (position.marker == "start") {
        keys.emplace_back(position.contend, std::to_string(position.level));
      } else {
        for (const std::string& tag : field.tags) keys.emplace_back(tag, "0");
      }
      for (const auto& [contend, level] : keys) {
        const std::string key = contend + "," + level;
        const auto [it, added] = sequenceKeys.emplace(key, name);
        if (!added) {
          if (it->second != name) {
            out_.notes.push_back(message_.type + ": sequences " + it->second + " and " + name +
                                 " share the description key " + key + "; the later name is shown for both");
          }
          continue;
        }
        AddDescription(contend, level, "", name, longName);
      }
    }
  }

  void BuildMLDetails() {
    std::set<std::string> keys;
    for (const DetailsDecl& details : message_.details) {
      const Position* position = nullptr;
      for (const Position& candidate : positions_) {
        if (candidate.field->number == details.fieldNumber) position = &candidate;
      }
      if (position == nullptr) Fail(details.place, "details: no field " + std::to_string(details.fieldNumber));
      const std::vector<std::string>& tags = position->field->tags;
      if (std::find(tags.begin(), tags.end(), details.tag) == tags.end()) {
        Fail(details.place, "details: " + details.tag + " is not a tag of " + FieldText(*position->field));
      }
      const std::string& qualifier = position->qualifierKey;
      const std::size_t underscore = qualifier.rfind('_');
      const std::string key = message_.type + "_" + details.tag + "_" +
                              (underscore == std::string::npos ? std::string() : qualifier.substr(underscore + 1));
      if (!keys.insert(key).second) Fail(details.place, "details for " + key + " are given twice");
      int seq = 0;
      for (const MLDetailDecl& line : details.lines) {
        MLDetailRow row;
        row.MLNMsgType = message_.type;
        row.MLNTag = key;
        row.MLNDetailSeq = ++seq;
        row.MLNFixNum = line.fixNum;
        row.MLNKeyRegex = line.keyRegex;
        row.MLNDetailRegex = line.detailRegex;
        row.MLNDesc = line.desc;
        row.MLNFldType = line.fieldType;
        row.MLNSignRegex = line.signRegex;
        out_.mlDetails.push_back(std::move(row));
      }
    }
  }

  const MessageDecl& message_;
  const CatalogueView& catalogue_;
  DerivedMessage out_;
  std::vector<Position> positions_;
  std::vector<std::set<int>> follow_;
  int endNumber_ = 1;
};

}  // namespace

DerivedMessage DeriveMessage(const MessageDecl& message, const CatalogueView& catalogue) {
  return Deriver(message, catalogue).Run();
}

}  // namespace rulec
