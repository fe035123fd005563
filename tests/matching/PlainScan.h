// The comparison as the plain scan does it, kept as the oracle of the
// indexed one: for every line the reference set is scanned message by
// message for partners, and each candidate's whole tree is walked per
// attribute, first for exact keys, then for rules, then for counterparts.
// Its attribute keys come from keys::MatchKeyDefinitions, not from the packed
// keys the indexed comparison uses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "keys/MatchKeyDefinitions.h"
#include "matching/MatchComparer.h"
#include "matching/MatchData.h"
#include "model/SwiftParsedMessage.h"

namespace matchtest {

class PlainScanComparer : public matching::MatchComparer {
 public:
  explicit PlainScanComparer(const matching::MatchData& data) : data_(data) {
    for (const SwiftParsedMessage& m : data.Rows().import.messages) rowKeys_.push_back(keys::MatchKeyDefinitions::ComputeAttributeMatchKeys(m));
    for (const SwiftParsedMessage& m : data.Reference().import.messages) {
      referenceKeys_.push_back(keys::MatchKeyDefinitions::ComputeAttributeMatchKeys(m));
    }
  }

  bool HasPartner(std::uint32_t row) const override { return !Candidates(row).empty(); }

  const SwiftParsedMessage* FindReferenceMessage(std::uint32_t row) const override {
    const std::vector<std::uint32_t> candidates = Candidates(row);
    return candidates.empty() ? nullptr : &data_.Reference().Message(candidates.back());
  }

  std::vector<matching::LineRef> FindCounterparts(std::uint32_t row, std::string_view key) const override {
    std::vector<matching::LineRef> lines;
    const std::size_t last = key.rfind('_');
    if (last == std::string_view::npos) return lines;
    const std::string_view cut = key.substr(0, last);
    for (const std::uint32_t c : Candidates(row)) {
      Walk(c, [&](const LineAttribute& a, const FieldLine& line) {
        const std::string& theirs = referenceKeys_[c].Of(a);
        const std::size_t p = theirs.rfind('_');
        if (p != std::string::npos && std::string_view(theirs).substr(0, p) == cut) lines.push_back({c, line.index()});
        return false;
      });
    }
    return lines;
  }

  matching::LineComparison CompareLine(std::uint32_t row, const FieldLine& line) const override {
    matching::LineComparison result;
    const SwiftParsedMessage& message = data_.Rows().Message(row);
    for (const LineAttribute attribute : line.attributes()) {
      const std::string& key = rowKeys_[row].Of(attribute);
      bool exact = false;
      for (const std::uint32_t c : Candidates(row)) {
        if (Walk(c, [&](const LineAttribute& a, const FieldLine&) { return Lower(referenceKeys_[c].Of(a)) == Lower(key); })) {
          exact = true;
          break;
        }
      }
      if (exact) continue;
      bool byRule = false;
      matching::LineRef ruleLine;
      for (const std::uint32_t c : Candidates(row)) {
        const std::string& type = data_.Reference().Message(c).messageType;
        if (Walk(c, [&](const LineAttribute& a, const FieldLine& l) {
              if (!data_.rules.RuleMatches(type, key, referenceKeys_[c].Of(a))) return false;
              ruleLine = {c, l.index()};
              return true;
            })) {
          byRule = true;
          break;
        }
      }
      const std::vector<matching::LineRef> counterparts = FindCounterparts(row, key);
      if (counterparts.size() == 1) {
        result.state = byRule ? 2 : 1;
        result.otherText = Text(counterparts[0]);
      } else if (byRule) {
        result.state = 2;
        result.otherText = Text(ruleLine);
      } else {
        result.state = 1;
        if (counterparts.empty()) result.otherText = "??? not matched ???";
        for (std::size_t i = 0; i < counterparts.size(); ++i) {
          if (i == 3) {
            result.otherText += " ...";
            break;
          }
          if (i > 0) result.otherText += " // ";
          result.otherText += Text(counterparts[i]);
        }
      }
      (byRule ? result.warnings : result.differences) = 1;
      return result;
    }
    (void)message;
    result.otherText = matching::LineText(line, data_.Rows().keys[row], data_.format);
    return result;
  }

 private:
  static std::string Lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  std::vector<std::uint32_t> Candidates(std::uint32_t row) const {
    std::vector<std::uint32_t> found;
    const std::string& key = data_.Rows().Message(row).matchKey;
    if (key.empty()) return found;
    const matching::MatchSet& reference = data_.Reference();
    for (std::uint32_t i = 0; i < reference.size(); ++i) {
      if (reference.Message(i).matchKey == key) found.push_back(i);
    }
    return found;
  }

  // Depth first over the candidate's attributes until visit says yes.
  bool Walk(std::uint32_t c, const std::function<bool(const LineAttribute&, const FieldLine&)>& visit) const {
    std::function<bool(const ItemRange&)> items = [&](const ItemRange& range) {
      for (const MessageItem item : range) {
        if (const auto s = item.AsSequence()) {
          if (items(s->children())) return true;
        } else if (const auto f = item.AsField()) {
          for (const FieldLine line : f->lines()) {
            for (const LineAttribute a : line.attributes()) {
              if (visit(a, line)) return true;
            }
          }
        }
      }
      return false;
    };
    return items(data_.Reference().Message(c).items());
  }

  std::string Text(const matching::LineRef& ref) const {
    const SwiftParsedMessage& m = data_.Reference().Message(ref.message);
    return matching::LineText(FieldLine(&m, ref.line, 0, 0), data_.Reference().keys[ref.message], data_.format);
  }

  const matching::MatchData& data_;
  std::vector<keys::AttributeMatchKeys> rowKeys_;
  std::vector<keys::AttributeMatchKeys> referenceKeys_;
};

}  // namespace matchtest
