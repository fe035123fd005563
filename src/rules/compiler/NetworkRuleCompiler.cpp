#include "rules/compiler/NetworkRuleCompiler.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>


namespace rulec {
namespace {

// A field of a type's structure with the sequences it lies in.
struct PlacedField {
  const FieldDecl* field = nullptr;
  std::vector<std::string> chain;  // outermost first; groups are no sequence
};

struct TypeStructure {
  std::vector<PlacedField> fields;
  std::set<std::string> sequences;
};

void Place(const SequenceDecl& sequence, std::vector<std::string> chain, TypeStructure& into) {
  if (sequence.kind == SequenceDecl::Kind::kDelimited || sequence.kind == SequenceDecl::Kind::kUndelimited) {
    chain.push_back(sequence.id);
    into.sequences.insert(sequence.id);
  }
  for (const ElementDecl& element : sequence.elements) {
    if (element.field) into.fields.push_back(PlacedField{element.field.get(), chain});
    if (element.sequence) Place(*element.sequence, chain, into);
  }
}

std::string Trim(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r')) ++a;
  while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
  return std::string(text.substr(a, b - a));
}

// The line without its comment (a # outside quotes).
std::string_view Uncommented(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

class TableParser {
 public:
  TableParser(const std::string& fileName, const ReleaseSource& source, nvr::RuleFile& into)
      : into_(into) {
    place_.file = fileName;
    for (const MessageDecl& message : source.messages) {
      TypeStructure& structure = structures_[message.type];
      Place(message.body, {}, structure);
    }
    for (const FormatDecl& format : source.formats) formats_[format.tag] = &format;
  }

  void Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      ++place_.line;
      // The compiled file keeps one record per line: a carriage return
      // anywhere but at the line's end would split it.
      const std::size_t cr = line.find('\r');
      if (cr != std::string::npos && cr + 1 != line.size()) Fail("a carriage return inside the line");
      const std::string statement = Trim(Uncommented(line));
      if (statement.empty()) continue;
      const std::size_t blank = statement.find_first_of(" \t");
      const std::string keyword = statement.substr(0, blank);
      const std::string rest = blank == std::string::npos ? std::string() : Trim(statement.substr(blank));
      if (keyword == "nvr") Table(rest);
      else if (keyword == "rule") Rule(rest);
      else if (keyword == "each") Each(rest);
      else if (keyword == "if") Condition(rest, false);
      else if (keyword == "require") Condition(rest, true);
      else if (keyword == "check") Check(rest);
      else Fail("unknown statement '" + keyword + "'");
    }
    Finish();
  }

 private:
  [[noreturn]] void Fail(const std::string& why) const { throw RuleSourceError(place_.Text() + ": " + why); }

  void Table(const std::string& rest) {
    Finish();
    std::istringstream words(rest);
    std::string type, option, extra;
    words >> type >> option >> extra;
    if (type.empty()) Fail("'nvr' needs a message type");
    if (!extra.empty()) Fail("unexpected '" + extra + "'");
    const auto structure = structures_.find(type);
    if (structure == structures_.end()) Fail(type + " has no message structure");
    nvr::RuleTable table;
    table.type = type;
    if (!option.empty()) {
      if (option.rfind("flag=", 0) != 0) Fail("unknown option '" + option + "' (flag= expected)");
      std::string list = option.substr(5);
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = list.find(',', start);
        const std::string flag = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (flag != "-" && flag != "STP" && flag != "REMIT" && flag != "COV") {
          Fail("unknown validation flag '" + flag + "' (STP, REMIT, COV or -)");
        }
        table.flags.push_back(flag);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    }
    into_.tables.push_back(std::move(table));
    structure_ = &structure->second;
    nvr::TypeLayout& layout = into_.layouts[type];
    for (const PlacedField& placed : structure_->fields) {
      if (!placed.chain.empty()) layout.chains[placed.field->number] = placed.chain;
    }
  }

  nvr::RuleTable& CurrentTable() {
    if (into_.tables.empty() || structure_ == nullptr) Fail("a rule statement before 'nvr'");
    return into_.tables.back();
  }

  nvr::CompiledRule& CurrentRule() {
    nvr::RuleTable& table = CurrentTable();
    if (table.rules.empty() || ruleDone_) Fail("a rule line before its 'rule'");
    return table.rules.back();
  }

  void Rule(const std::string& rest) {
    Finish();
    nvr::RuleTable& table = CurrentTable();
    std::istringstream words(rest);
    nvr::CompiledRule rule;
    words >> rule.id >> rule.code;
    const std::size_t quote = rest.find('"');
    if (rule.id.empty() || rule.code.empty() || quote == std::string::npos || rest.back() != '"' || quote + 1 >= rest.size()) {
      Fail("'rule' needs an id, an error code and a quoted text");
    }
    const std::string head = Trim(std::string_view(rest).substr(0, quote));
    if (head != rule.id + " " + rule.code && head != rule.id + "\t" + rule.code) Fail("'rule' needs an id, an error code and a quoted text");
    std::string text;
    for (std::size_t i = quote + 1; i + 1 < rest.size(); ++i) {
      if (rest[i] == '"') {
        if (rest[i + 1] != '"') Fail("a quote inside the rule's text (write \"\")");
        ++i;
      }
      text.push_back(rest[i]);
    }
    if (text.find('\t') != std::string::npos) Fail("a tab inside the rule's text");
    for (const nvr::CompiledRule& known : table.rules) {
      if (known.id == rule.id) Fail("rule " + rule.id + " twice in the table of " + table.type);
    }
    rule.text = text;
    table.rules.push_back(std::move(rule));
    rulePlace_ = place_;
    ruleDone_ = false;
  }

  void Each(const std::string& rest) {
    nvr::CompiledRule& rule = CurrentRule();
    if (!rule.each.empty()) Fail("a second 'each'");
    if (rest.empty() || rest.find_first_of(" \t") != std::string::npos) Fail("'each' needs one sequence");
    if (!structure_->sequences.count(rest)) Fail("sequence " + rest + " is not in " + CurrentTable().type + "'s structure");
    rule.each = rest;
  }

  void Condition(const std::string& rest, bool require) {
    nvr::CompiledRule& rule = CurrentRule();
    if (require ? (rule.require != nullptr || !rule.check.empty()) : rule.when != nullptr) {
      Fail(require ? "a second 'require' or 'check'" : "a second 'if'");
    }
    std::unique_ptr<nvr::Expr> expr;
    try {
      expr = nvr::ParseExpression(rest);
    } catch (const nvr::ExpressionError& e) {
      Fail(e.what());
    }
    Resolve(*expr);
    // The rule file separates its fields by tabs: one inside a quoted text
    // would make the plug-in refuse the whole file.
    if (nvr::PrintExpression(*expr).find('\t') != std::string::npos) Fail("a tab inside a text of the condition");
    (require ? rule.require : rule.when) = std::move(expr);
  }

  void Check(const std::string& rest) {
    nvr::CompiledRule& rule = CurrentRule();
    if (rule.require != nullptr || !rule.check.empty()) Fail("a second 'require' or 'check'");
    if (!nvr::IsBuiltInCheck(rest)) Fail("unknown built-in check '" + rest + "'");
    rule.check = rest;
  }

  void Finish() {
    if (into_.tables.empty() || into_.tables.back().rules.empty() || ruleDone_) return;
    const nvr::CompiledRule& rule = into_.tables.back().rules.back();
    if (rule.require == nullptr && rule.check.empty()) {
      throw RuleSourceError(rulePlace_.Text() + ": rule " + rule.id + " has neither 'require' nor 'check'");
    }
    ruleDone_ = true;
  }

  void Resolve(nvr::Expr& expr) {
    std::vector<nvr::FieldRef*> refs;
    nvr::CollectRefs(expr, &refs);
    for (nvr::FieldRef* ref : refs) Resolve(*ref);
    std::vector<nvr::Operand*> operands;
    nvr::CollectOperands(expr, &operands);
    for (const nvr::Operand* operand : operands) CheckLabel(*operand);
  }

  void Resolve(nvr::FieldRef& ref) {
    const std::string& type = CurrentTable().type;
    const std::string written = ref.tag + (ref.qualifier.empty() ? "" : ":" + ref.qualifier) +
                                (ref.sequence.empty() ? "" : "@" + ref.sequence);
    const std::string& tag = ref.tag;
    const bool anyOption = tag.size() == 3 && tag[2] >= 'a' && tag[2] <= 'z';
    if (tag.size() < 2 || tag.size() > 3 || !std::isdigit(static_cast<unsigned char>(tag[0])) ||
        !std::isdigit(static_cast<unsigned char>(tag[1])) || (tag.size() == 3 && !anyOption && !(tag[2] >= 'A' && tag[2] <= 'Z'))) {
      Fail("'" + written + "' is no field tag");
    }
    // "A" where the structure declares none: the leading fields at the top.
    const bool topLevel = ref.sequence == "A" && !structure_->sequences.count("A");
    if (!ref.sequence.empty() && !topLevel && !structure_->sequences.count(ref.sequence)) {
      Fail("sequence " + ref.sequence + " is not in " + type + "'s structure");
    }
    bool tagSeen = false;
    for (const PlacedField& placed : structure_->fields) {
      if (!ref.sequence.empty()) {
        if (topLevel ? !placed.chain.empty()
                     : std::find(placed.chain.begin(), placed.chain.end(), ref.sequence) == placed.chain.end()) {
          continue;
        }
      }
      for (const std::string& concrete : placed.field->tags) {
        const bool fits = anyOption ? concrete.compare(0, 2, tag, 0, 2) == 0 : concrete == tag;
        if (!fits) continue;
        tagSeen = true;
        if (!ref.qualifier.empty()) {
          const FieldDecl& field = *placed.field;
          const bool known = field.open || std::any_of(field.qualifiers.begin(), field.qualifiers.end(),
                                                      [&](const QualifierDecl& q) { return q.code == ref.qualifier; });
          if (!field.Generic() || !known) continue;
        }
        ref.targets.push_back(nvr::FieldTarget{placed.field->number, concrete});
      }
    }
    if (!ref.targets.empty()) return;
    const std::string where = ref.sequence.empty() ? type + "'s structure" : "sequence " + ref.sequence + " of " + type;
    if (tagSeen) Fail("field " + tag + " has no qualifier " + ref.qualifier + " in " + where);
    Fail("field " + tag + " is not in " + where);
  }

  void CheckLabel(const nvr::Operand& operand) {
    for (const nvr::FieldTarget& target : operand.field.targets) {
      const auto format = formats_.find(target.tag);
      if (format == formats_.end()) continue;
      for (const ItemDecl& item : format->second->items) {
        if (item.label == operand.text) return;
      }
    }
    Fail("no format of field " + operand.field.tag + " has a subfield \"" + operand.text + "\"");
  }

  nvr::RuleFile& into_;
  SourcePlace place_;
  SourcePlace rulePlace_;
  bool ruleDone_ = false;
  std::map<std::string, TypeStructure> structures_;
  std::map<std::string, const FormatDecl*> formats_;
  const TypeStructure* structure_ = nullptr;
};

}  // namespace

void CompileNetworkRuleText(const std::string& text, const std::string& fileName, const ReleaseSource& source,
                            nvr::RuleFile& into) {
  into.release = source.release;
  TableParser(fileName, source, into).Parse(text);
}

nvr::RuleFile CompileNetworkRules(const std::string& folder, const ReleaseSource& source) {
  namespace fs = std::filesystem;
  nvr::RuleFile rules;
  rules.release = source.release;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return rules;
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".rules") files.push_back(entry.path().string());
  }
  if (error) throw RuleSourceError("Can't read network rule folder " + folder + ": " + error.message());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) throw RuleSourceError("Can't read rule source file " + file);
    CompileNetworkRuleText(text.str(), "nvr/" + fs::path(file).filename().string(), source, rules);
  }
  return rules;
}

std::string WriteNetworkRules(const nvr::RuleFile& rules, const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  const std::string path = (fs::path(folder) / (rules.release + "NetworkRules.dat")).string();
  const std::string text = nvr::WriteRuleFile(rules);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw std::runtime_error("Can't write rule file " + path);
  return path;
}

}  // namespace rulec
