// Small rule sets built in memory for the parser tests: formats by tag and
// state-table rows that take their format values from them, as the loader
// joins them.
#pragma once

// The tests name only the members they need ({.tag = "20", .next = 1}); the
// rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <string>
#include <utility>

#include "rules/RuleSet.h"

namespace parsertest {

struct FormatArgs {
  std::string content;  // FMTContent, e.g. 4*35x
  std::string regex;    // FMTRegExpr
  std::string description;
  std::string fst;     // FMTFstLineCond
  std::string sec;     // FMTSecLineCond
  std::string checks;  // FMTRuleChecks
};

struct RowArgs {
  int id = 0;
  std::string tag;
  int state = 0;
  int next = 0;
  std::string marker;
  int level = 0;
  std::string contend;
  std::string qualifier;
  std::string tagNo = "1";
};

class RuleSetBuilder {
 public:
  explicit RuleSetBuilder(std::string type = "MT999") : type_(std::move(type)) {}

  RuleSetBuilder& Format(const std::string& tag, const FormatArgs& args) {
    FormatSpecRow row;
    row.FMTTag = tag;
    row.FMTContent = args.content;
    row.FMTRegExpr = args.regex;
    row.FMTDescription = args.description.empty() ? "Field " + tag : args.description;
    row.FMTFstLineCond = args.fst;
    row.FMTSecLineCond = args.sec;
    row.FMTRuleChecks = args.checks;
    rules_.formatSpecs.AddFirst(tag, row);
    return *this;
  }
  RuleSetBuilder& Row(const RowArgs& args) {
    StateTableRow row;
    row.FSMId = args.id;
    row.FSMMsgType = type_;
    row.FSMTagValue = args.tag;
    row.FSMRepLevel = args.level;
    row.FSMSeqMarker = args.marker;
    row.FSMState = args.state;
    row.FSMNextState = args.next;
    row.FSMQualifier = args.qualifier;
    row.FSMContend = args.contend;
    row.FSMTagNo = args.tagNo;
    if (const FormatSpecRow* spec = rules_.formatSpecs.Find(args.tag)) row.CopyFormatValues(*spec);
    rules_.stateTable.Add(std::move(row));
    return *this;
  }
  RuleSetBuilder& End(int state) { return Row({.id = 900 + state, .tag = "END", .state = state, .next = state}); }
  RuleSetBuilder& Description(const std::string& contend, const std::string& level, const std::string& text) {
    DescriptionRow row;
    row.DSCMsgType = type_;
    row.DSCContend = contend;
    row.DSCSeqLevel = level;
    row.DSCShortDesc = text;
    rules_.AddDescription(row);
    return *this;
  }
  RuleSetBuilder& UserFormat(const std::string& tag, const std::string& regex) {
    FormatSpecRow row;
    row.FMTTag = tag;
    row.FMTRegExpr = regex;
    rules_.extraFormatSpecs.AddFirst(tag, row);
    return *this;
  }

  const std::string& type() const { return type_; }
  RuleSet& rules() { return rules_; }

 private:
  std::string type_;
  RuleSet rules_;
};

}  // namespace parsertest
