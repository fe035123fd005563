#include "plugins/corvatine/RuleFile.h"

#include <cstdlib>

namespace nvr {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

}  // namespace

bool IsBuiltInCheck(std::string_view name) {
  return name == "same-currency-country" || name == "floor-limit-marks";
}

std::string WriteRuleFile(const RuleFile& file) {
  std::string out = "QVNVR\t" + std::to_string(kRuleFileVersion) + "\t" + file.release + "\n";
  for (const auto& [type, layout] : file.layouts) {
    for (const auto& [number, chain] : layout.chains) {
      out += "L\t" + type + "\t" + std::to_string(number) + "\t" + Join(chain, '/') + "\n";
    }
  }
  for (const RuleTable& table : file.tables) {
    out += "T\t" + table.type + "\t" + Join(table.flags, ',') + "\n";
    for (const CompiledRule& rule : table.rules) {
      out += "R\t" + rule.id + "\t" + rule.code + "\t" + rule.each + "\t" + rule.text + "\n";
      if (rule.when) out += "I\t" + PrintExpression(*rule.when) + "\n";
      if (rule.require) out += "Q\t" + PrintExpression(*rule.require) + "\n";
      if (!rule.check.empty()) out += "K\t" + rule.check + "\n";
    }
  }
  return out;
}

RuleFile ReadRuleFile(std::string_view text) {
  RuleFile file;
  int lineNumber = 0;
  std::size_t start = 0;
  bool headerSeen = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const auto fail = [&](const std::string& why) -> RuleFileError {
      return RuleFileError("line " + std::to_string(lineNumber) + ": " + why);
    };
    // A line end is the only place a carriage return may stand; inside a
    // record it would be lost on the next write.
    if (line.find('\r') != std::string_view::npos) throw fail("a carriage return inside the record");
    const std::vector<std::string> parts = Split(line, '\t');
    const std::string& kind = parts[0];
    if (!headerSeen) {
      if (kind != "QVNVR" || parts.size() != 3) throw fail("not a network rule file");
      if (std::atoi(parts[1].c_str()) != kRuleFileVersion) {
        throw fail("format version " + parts[1] + ", this reader knows " + std::to_string(kRuleFileVersion));
      }
      file.release = parts[2];
      headerSeen = true;
      continue;
    }
    try {
      if (kind == "L" && parts.size() == 4) {
        file.layouts[parts[1]].chains[std::atoi(parts[2].c_str())] = Split(parts[3], '/');
      } else if (kind == "T" && parts.size() == 3) {
        RuleTable table;
        table.type = parts[1];
        if (!parts[2].empty()) table.flags = Split(parts[2], ',');
        file.tables.push_back(std::move(table));
      } else if (kind == "R" && parts.size() == 5) {
        if (file.tables.empty()) throw fail("a rule before its table");
        CompiledRule rule;
        rule.id = parts[1];
        rule.code = parts[2];
        rule.each = parts[3];
        rule.text = parts[4];
        file.tables.back().rules.push_back(std::move(rule));
      } else if ((kind == "I" || kind == "Q" || kind == "K") && parts.size() == 2) {
        if (file.tables.empty() || file.tables.back().rules.empty()) throw fail("a condition before its rule");
        CompiledRule& rule = file.tables.back().rules.back();
        if (kind == "I") rule.when = ParseExpression(parts[1]);
        if (kind == "Q") rule.require = ParseExpression(parts[1]);
        if (kind == "K") rule.check = parts[1];
      } else {
        throw fail("unknown record '" + kind + "'");
      }
    } catch (const ExpressionError& e) {
      throw fail(e.what());
    }
  }
  if (!headerSeen) throw RuleFileError("line 1: not a network rule file");
  for (const RuleTable& table : file.tables) {
    for (const CompiledRule& rule : table.rules) {
      if (!rule.require && rule.check.empty()) throw RuleFileError("rule " + rule.id + " of " + table.type + " has no condition");
    }
  }
  return file;
}

}  // namespace nvr
