// ReleaseCompiler: a release's rule source turned into the rows of every
// rule file, with their ids.
//
// Catalogue: each format gives one FormatSpecRow (FMTContent, FMTRegExpr,
// FMTFstLineCond, FMTSecLineCond and FMTRuleChecks translated from its
// notation unless the source overrides them) and, when it names items, one
// FieldDetailRow per subfield (FormatNotation SubfieldsOf), labelled by the
// items in order (the subfield of a continuation line takes the item of the
// line it repeats): item kinds give the
// type code (date 3, time 4, amount and decimal numbers 1, other numbers 2,
// else 0), currency the currency check, a decimal subfield its length as
// FLDNumberCheck, an amount after a currency in the same line the decimals
// check, and a sign "[N]" before a number the sign pattern. Codes, qualifier
// codes and currencies are copied; the type list holds the compiled message
// types with their names from the type statements. Messages go through
// StructureDeriver.
//
// Checks: every pattern (translated, overridden or written) must compile;
// every tag a message uses, and END, must have a format; tags, message types
// and codes are unique. Failures throw RuleSourceError, DeriveError or
// NotationError (all std::runtime_error) naming the source place.
// Notes: item lists that do not fit their format's subfields (the extra
// subfields are labelled "Subfield n"), and the deriver's notes.
//
// Ids: FMTId, FLDId, DSCId, QLFId, MLNId, CodeId and QualifierId count from 1
// per table; FSMId counts from 1 per state-table file (message category);
// rule entries and currencies get theirs from ruleEntryIds and currencyIds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/RuleTables.h"
#include "rules/compiler/RuleSource.h"
#include "rules/compiler/StructureDeriver.h"

namespace rulec {

struct CompiledRelease {
  std::string release;
  std::string version;
  std::string versionDetail;
  std::vector<FormatSpecRow> formatSpecs;
  std::vector<FieldDetailRow> fieldDetails;
  std::vector<CodeRow> swiftCodes;
  std::vector<CodeRow> qualifierCodes;
  std::vector<CurrencyRow> currencies;
  std::vector<int> currencyIds;  // the id of each currency row as the file holds it
  std::vector<std::pair<std::string, std::string>> typeNames;  // the compiled types only, in type order
  std::vector<DerivedMessage> messages;
  std::vector<std::vector<int>> ruleEntryIds;  // per message, per entry
  std::vector<CodeListRow> codeLists;          // CodeListStatement.h
  std::vector<std::string> notes;
};

CompiledRelease CompileRelease(const ReleaseSource& source);

// The category digit of a message type ("MT540" -> '5').
char CategoryOf(const std::string& type);

}  // namespace rulec
