// Every column of every row of the rule tables as text, in container order,
// so that two loads can be compared as a whole and their first difference
// shown.
#pragma once

#include <sstream>
#include <string>

#include "rules/RuleBase.h"
#include "rules/RuleSet.h"

namespace ruletext {

// Rows of the tag-number END carry no format values from a format database
// (nothing reads them); `withEndFormats` false leaves them out.
inline std::string StateRows(const StateTable& table, bool withEndFormats) {
  // Each row is one line that starts with the state key and separates the columns with pipes. Rows
  // follow the map's order and then each vector's order, so two loads give equal text only when
  // their containers iterate the same way.
  std::ostringstream out;
  for (const auto& [state, rows] : table) {
    for (const StateTableRow& r : rows) {
      out << state << "|" << r.FSMId << "|" << r.FSMMsgType << "|" << r.FSMTagValue << "|" << r.FSMRepLevel << "|"
          << r.FSMSeqMarker << "|" << r.FSMState << "|" << r.FSMNextState << "|" << r.FSMQualifier << "|"
          << r.FSMContend << "|" << r.FSMTagNo;
      // With withEndFormats false, a row whose tag value is END stops after the eleventh column
      // (FSMTagNo), so the nine FMT columns of END rows never count as a difference.
      if (r.FSMTagValue != "END" || withEndFormats) {
        out << "|" << r.FMTRegExpr << "|" << r.FMTDescription << "|" << r.FMTContent << "|" << r.FMTFstLineCond
            << "|" << r.FMTSecLineCond << "|" << r.FMTMoreLines << "|" << r.FMTMoreRegex << "|" << r.FMTRuleChecks
            << "|" << r.FMTRuleApplied;
      }
      out << "\n";
    }
  }
  return out.str();
}

// One line per format spec, with the map key first, so a spec stored under a different key shows
// up even when its columns match.
inline std::string FormatRows(const FormatSpecMap& specs) {
  std::ostringstream out;
  for (const auto& [key, r] : specs) {
    out << key << "|" << r.FMTId << "|" << r.FMTTag << "|" << r.FMTContent << "|" << r.FMTRegExpr << "|"
        << r.FMTDescription << "|" << r.FMTMsgType << "|" << r.FMTTagNo << "|" << r.FMTFstLineCond << "|"
        << r.FMTSecLineCond << "|" << r.FMTMoreLines << "|" << r.FMTMoreRegex << "|" << r.FMTRuleChecks << "|"
        << r.FMTRuleApplied << "\n";
  }
  return out.str();
}

// Used for both description maps, so the byLevel and byTag sections of RuleSetText have the same
// column layout.
inline std::string DescriptionRows(const DescriptionMap& map) {
  std::ostringstream out;
  for (const auto& [key, r] : map) {
    out << key << "|" << r.DSCId << "|" << r.DSCMsgType << "|" << r.DSCContend << "|" << r.DSCShortDesc << "|"
        << r.DSCLongDesc << "|" << r.DSCSeqLevel << "|" << r.DSCTagNo << "\n";
  }
  return out.str();
}

inline std::string RuleSetText(const RuleSet& s, bool withEndFormats) {
  std::ostringstream out;
  // A header line opens each table's section, so a line number from FirstDifference can be traced
  // back to the table it falls in.
  out << "[byLevel]\n" << DescriptionRows(s.descriptionsByLevel) << "[byTag]\n" << DescriptionRows(s.descriptionsByTag);
  out << "[state]\n" << StateRows(s.stateTable, withEndFormats) << "[formats]\n" << FormatRows(s.formatSpecs);
  out << "[qualifiers]\n";
  for (const auto& [key, rows] : s.qualifSpecs) {
    for (const QualifSpecRow& r : rows) {
      out << key << "|" << r.QLFId << "|" << r.QLFKey << "|" << r.QLFLoadSeq << "|" << r.QLFOrder << "|"
          << r.QLFMandatory << "|" << r.QLFQualifier << "|" << r.QLFOption << "|" << r.QLFShortDesc << "|"
          << r.QLFLogDesc << "|" << r.QLFRepeatable << "\n";
    }
  }
  out << "[fieldDetails]\n";
  for (const auto& [key, rows] : s.fieldDetails) {
    for (const FieldDetailRow& r : rows) {
      out << key << "|" << r.FLDId << "|" << r.FLDRef << "|" << r.FLDSeqNum << "|" << r.FLDItemLabel << "|"
          << r.FLDRegExp << "|" << r.FLDType << "|" << r.FLDSignRegExpr << "|" << r.FLDCurrencyCheck << "|"
          << r.FLDNumberCheck << "|" << r.FLDCurMaxDecimals << "\n";
    }
  }
  out << "[mlDetails]\n";
  for (const auto& [key, rows] : s.mlDetails) {
    for (const MLDetailRow& r : rows) {
      out << key << "|" << r.MLNId << "|" << r.MLNMsgType << "|" << r.MLNTag << "|" << r.MLNDetailSeq << "|"
          << r.MLNFixNum << "|" << r.MLNKeyRegex << "|" << r.MLNDetailRegex << "|" << r.MLNDesc << "|"
          << r.MLNFldType << "|" << r.MLNSignRegex << "\n";
    }
  }
  out << "[ruleEntries]\n";
  // Rule entries have no key, so they print in vector order and a reordered load shows up as a
  // difference.
  for (const RuleEntryRow& r : s.ruleEntries) {
    out << r.RULStatus << "|" << r.RULTag << "|" << r.RULQualifier << "|" << r.RULGenericFieldName << "|"
        << r.RULDetailedFieldName << "|" << r.RULContentOptions << "|" << r.RULTagNo << "|" << r.RULLevel << "|"
        << r.RULTagIndex << "|" << r.RULStartRep << "|" << r.RULEndRep << "|" << r.RULGroupKey << "|"
        << r.RULValue14 << "|" << r.RULRepetitiveBlock << "|" << r.SeqMarker << "\n";
  }
  // Code lists have no iteration: every tag the formats know is asked.
  out << "[codeLists]\n";
  // The tags are taken from the format specs. A tag that appears under several spec keys prints
  // its lists again for each key, and both sides repeat them the same way.
  for (const auto& [key, r] : s.formatSpecs) {
    // A tag without code lists gives null here and adds no line.
    if (const std::vector<CodeList>* lists = s.codeLists.ListsOf(r.FMTTag)) {
      for (const CodeList& list : *lists) {
        out << r.FMTTag << "|" << list.qualifier() << "|" << CodePlaceName(list.place()) << "|" << list.typeSpecific()
            << "|" << list.AllowedText() << "\n";
      }
    }
  }
  return out.str();
}

inline std::string CodeRows(const CodeMap& map) {
  std::ostringstream out;
  for (const auto& [key, r] : map) {
    out << key << "|" << r.CodeId << "|" << r.Code << "|" << r.CodeShortDesc << "|" << r.CodeLongDesc << "\n";
  }
  return out.str();
}

inline std::string CurrencyRows(const CurrencyMap& map) {
  std::ostringstream out;
  for (const auto& [key, r] : map) {
    // Only the first character of CURId is printed, as its unsigned byte value (0 to 255), so a
    // byte above 127 prints as a positive number and not as a raw character.
    out << key << "|" << static_cast<int>(static_cast<unsigned char>(r.CURId[0])) << "|" << r.CURCode << "|"
        << r.CURDesc << "|" << r.CURMaxDecimals << "|" << r.CURCountryCode << "|" << r.CURCountryDesc << "\n";
  }
  return out.str();
}

inline std::string NameRows(const MessageTypeNameMap& map) {
  std::ostringstream out;
  // Names print as key and name only, one line per map entry.
  for (const auto& [key, name] : map) out << key << "|" << name << "\n";
  return out.str();
}

// The first line where two texts differ, both versions.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ha = static_cast<bool>(std::getline(ia, la));
    const bool hb = static_cast<bool>(std::getline(ib, lb));
    // Both texts ran out together with no line differing, so the empty string means equal. Because
    // getline also ends at a last line with no newline, "x\n" and "x" compare equal.
    if (!ha && !hb) return "";
    if (!ha || !hb || la != lb) {
      // The first text is labelled "files" and the second "database", so callers must pass the
      // file load first.
      return "line " + std::to_string(line) + ":\n  files:    " + (ha ? la : "<end>") + "\n  database: " + (hb ? lb : "<end>");
    }
  }
}

}  // namespace ruletext
