#include "rules/compiler/ReleaseCompiler.h"

#include <map>
#include <set>

#include "base/Regex.h"
#include "rules/FormatNotation.h"
#include "rules/compiler/CodeListStatement.h"

namespace rulec {
namespace {

void CheckPattern(const std::string& pattern, const std::string& where) {
  if (pattern.empty()) return;
  try {
    CompiledPattern::Create(pattern, CompiledPattern::Engine::kInterpreter);
  } catch (const RegexError& error) {
    throw RuleSourceError(where + ": pattern " + pattern + " does not compile: " + error.what());
  }
}

// FLDRegExp without its line selector.
std::string WithoutSelector(const std::string& pattern) {
  if (pattern.rfind("$LASTLINE$", 0) == 0) return pattern.substr(10);
  if (pattern.rfind("$LINE", 0) == 0 && pattern.size() >= 7) return pattern.substr(7);
  return pattern;
}

int TypeCodeOf(const std::string& kind, bool decimal) {
  if (kind == "date" || kind == "date6" || kind == "date4") return 3;
  if (kind == "time") return 4;
  if (kind == "amount") return 1;
  if (kind == "number") return decimal ? 1 : 2;
  return 0;
}

FormatSpecRow FormatRow(const FormatDecl& format, int id) {
  FormatSpecRow row;
  row.FMTId = id;
  row.FMTTag = format.tag;
  row.FMTDescription = format.description;
  FormatTranslation translation;
  try {
    translation = TranslateNotation(format.notation);
  } catch (const NotationError& error) {
    throw RuleSourceError(format.place.Text() + ": " + error.what());
  }
  if (format.tag == "END" && format.notation.empty()) translation.firstLine.clear();
  row.FMTContent = translation.content;
  row.FMTRegExpr = format.hasFirst ? format.first : translation.firstLine;
  row.FMTFstLineCond = format.hasFst ? format.fst : translation.fstLineCond;
  row.FMTSecLineCond = format.hasSec ? format.sec : translation.secLineCond;
  row.FMTRuleChecks = format.hasChecks ? format.checks : translation.ruleChecks;
  row.FMTRuleApplied = format.applied;
  row.FMTMoreLines = format.moreLines;
  row.FMTMoreRegex = format.moreRegex;
  const std::string where = format.place.Text() + ": format " + format.tag;
  CheckPattern(row.FMTRegExpr, where);
  CheckPattern(row.FMTFstLineCond, where);
  CheckPattern(row.FMTSecLineCond, where);
  CheckPattern(row.FMTRuleApplied, where);
  CheckPattern(row.FMTMoreRegex, where);
  return row;
}

void AddFieldDetails(const FormatDecl& format, std::vector<FieldDetailRow>& rows, std::vector<std::string>& notes) {
  if (format.items.empty()) return;
  std::vector<int> spans;
  for (const ItemDecl& item : format.items) spans.push_back(item.span);
  std::vector<Subfield> subfields;
  try {
    subfields = SubfieldsOf(format.notation, spans);
  } catch (const NotationError& error) {
    throw RuleSourceError(format.place.Text() + ": " + error.what());
  }
  // Continuation lines repeat the subfield before them and take its item.
  std::vector<const ItemDecl*> itemOf(subfields.size(), nullptr);
  std::size_t named = 0;
  for (std::size_t i = 0; i < subfields.size(); ++i) {
    if (i < format.items.size()) {
      itemOf[i] = &format.items[i];
      ++named;
      continue;
    }
    for (std::size_t k = i; k-- > 0;) {
      if (subfields[k].body == subfields[i].body && subfields[k].line != subfields[i].line) {
        itemOf[i] = itemOf[k];
        ++named;
        break;
      }
    }
  }
  if (subfields.size() < format.items.size() || named != subfields.size()) {
    notes.push_back(format.place.Text() + ": format " + format.tag + " has " + std::to_string(subfields.size()) +
                    " subfields but " + std::to_string(format.items.size()) + " items");
  }
  int lastCurrencyLine = -1;
  for (std::size_t i = 0; i < subfields.size(); ++i) {
    const Subfield& subfield = subfields[i];
    const ItemDecl* item = itemOf[i];
    FieldDetailRow row;
    row.FLDRef = format.tag;
    row.FLDSeqNum = static_cast<int>(i) + 1;
    row.FLDItemLabel = item ? item->label : "Subfield " + std::to_string(i + 1);
    row.FLDRegExp = item && !item->pattern.empty() ? item->pattern : subfield.pattern;
    const std::string kind = item ? item->kind : std::string("text");
    row.FLDType = TypeCodeOf(kind, subfield.decimal);
    row.FLDCurrencyCheck = kind == "currency" ? 1 : 0;
    if (row.FLDType == 1 && subfield.decimal) row.FLDNumberCheck = subfield.maxLength;
    if (kind == "amount" && lastCurrencyLine == subfield.line) row.FLDCurMaxDecimals = 1;
    if (kind == "currency") lastCurrencyLine = subfield.line;
    if (row.FLDType == 1) row.FLDSignRegExpr = item && !item->sign.empty() ? item->sign : subfield.signPattern;
    const std::string where = format.place.Text() + ": item " + row.FLDItemLabel + " of " + format.tag;
    CheckPattern(WithoutSelector(row.FLDRegExp), where);
    CheckPattern(row.FLDSignRegExpr, where);
    rows.push_back(std::move(row));
  }
}

}  // namespace

char CategoryOf(const std::string& type) { return type.size() >= 3 ? type[2] : '0'; }

// Checks that can name the faulty line of the source, before the structure is
// derived: every tag of every field has a format, the message has fields, and
// the patterns of its details compile.
void CheckMessageSource(const MessageDecl& message, const CatalogueView& catalogue) {
  int fields = 0;
  std::vector<const SequenceDecl*> open = {&message.body};
  while (!open.empty()) {
    const SequenceDecl* sequence = open.back();
    open.pop_back();
    for (const ElementDecl& element : sequence->elements) {
      if (element.sequence) {
        open.push_back(element.sequence.get());
        continue;
      }
      ++fields;
      for (const std::string& tag : element.field->tags) {
        if (catalogue.formats.count(tag) == 0) {
          throw RuleSourceError(element.field->place.Text() + ": " + message.type + " uses tag " + tag +
                                ", which has no format");
        }
      }
    }
  }
  if (fields == 0) throw RuleSourceError(message.place.Text() + ": message " + message.type + " has no fields");
  for (const DetailsDecl& details : message.details) {
    for (const MLDetailDecl& line : details.lines) {
      const std::string where = line.place.Text() + ": details of " + details.tag;
      CheckPattern(line.keyRegex, where);
      CheckPattern(line.detailRegex, where);
      CheckPattern(line.signRegex, where);
    }
  }
}

CompiledRelease CompileRelease(const ReleaseSource& source) {
  CompiledRelease out;
  out.release = source.release;
  out.version = source.version;
  out.versionDetail = source.versionDetail;

  CatalogueView catalogue;
  for (const FormatDecl& format : source.formats) {
    if (!catalogue.formats.emplace(format.tag, &format).second) {
      throw RuleSourceError(format.place.Text() + ": format " + format.tag + " is given twice");
    }
    out.formatSpecs.push_back(FormatRow(format, static_cast<int>(out.formatSpecs.size()) + 1));
    AddFieldDetails(format, out.fieldDetails, out.notes);
  }
  if (catalogue.formats.count("END") == 0) throw RuleSourceError("The catalogue has no format for END");
  for (std::size_t i = 0; i < out.fieldDetails.size(); ++i) out.fieldDetails[i].FLDId = static_cast<int>(i) + 1;

  std::set<std::string> seen;
  for (const CodeDecl& code : source.codes) {
    if (!seen.insert(code.code).second) throw RuleSourceError("Code " + code.code + " is given twice");
    CodeRow row;
    row.CodeId = static_cast<int>(out.swiftCodes.size()) + 1;
    row.Code = code.code;
    row.CodeShortDesc = code.shortDesc;
    row.CodeLongDesc = code.longDesc;
    out.swiftCodes.push_back(std::move(row));
  }
  seen.clear();
  for (const CodeDecl& code : source.qualifierCodes) {
    if (!seen.insert(code.code).second) throw RuleSourceError("Qualifier code " + code.code + " is given twice");
    CodeRow row;
    row.CodeId = static_cast<int>(out.qualifierCodes.size()) + 1;
    row.Code = code.code;
    row.CodeLongDesc = code.longDesc;
    out.qualifierCodes.push_back(std::move(row));
    catalogue.qualifierNames.emplace(code.code, code.longDesc);
  }
  for (const CurrencyDecl& currency : source.currencies) {
    const int id = static_cast<int>(out.currencies.size()) + 1;
    CurrencyRow row;
    row.CURId = std::string(1, static_cast<char>(id & 0xFF));
    row.CURCode = currency.code;
    row.CURDesc = currency.name;
    row.CURMaxDecimals = currency.maxDecimals;
    row.CURCountryCode = currency.countryCode;
    row.CURCountryDesc = currency.countryName;
    out.currencies.push_back(std::move(row));
    out.currencyIds.push_back(id);
  }
  std::map<std::string, std::string> typeNames;
  for (const TypeNameDecl& name : source.typeNames) {
    if (!typeNames.emplace(name.type, name.name).second) {
      throw RuleSourceError("Type name of " + name.type + " is given twice");
    }
  }

  seen.clear();
  std::map<char, int> stateIds;
  int descriptionId = 0, qualifId = 0, mlId = 0, entryId = 0;
  for (const MessageDecl& message : source.messages) {
    if (!seen.insert(message.type).second) {
      throw RuleSourceError(message.place.Text() + ": message " + message.type + " is given twice");
    }
    CheckMessageSource(message, catalogue);
    DerivedMessage derived = DeriveMessage(message, catalogue);
    for (StateTableRow& row : derived.stateRows) {
      if (catalogue.formats.count(row.FSMTagValue) == 0) {
        throw RuleSourceError(message.place.Text() + ": " + message.type + " uses tag " + row.FSMTagValue +
                              ", which has no format");
      }
      row.FSMId = ++stateIds[CategoryOf(message.type)];
    }
    for (DescriptionRow& row : derived.descriptions) row.DSCId = ++descriptionId;
    for (QualifSpecRow& row : derived.qualifSpecs) row.QLFId = ++qualifId;
    for (MLDetailRow& row : derived.mlDetails) {
      row.MLNId = ++mlId;
      const std::string where = message.place.Text() + ": details of " + row.MLNTag;
      CheckPattern(row.MLNKeyRegex, where);
      CheckPattern(row.MLNDetailRegex, where);
      CheckPattern(row.MLNSignRegex, where);
    }
    std::vector<int> ids;
    for (std::size_t i = 0; i < derived.ruleEntries.size(); ++i) ids.push_back(++entryId);
    out.ruleEntryIds.push_back(std::move(ids));
    out.notes.insert(out.notes.end(), derived.notes.begin(), derived.notes.end());
    out.messages.push_back(std::move(derived));
  }
  out.codeLists = CompileCodeLists(source);
  // The type list names the types this release supports, in type order.
  std::set<std::string> types;
  for (const MessageDecl& message : source.messages) types.insert(message.type);
  for (const std::string& type : types) {
    const auto name = typeNames.find(type);
    if (name == typeNames.end()) out.notes.push_back("message type " + type + " has no name (type statement)");
    out.typeNames.emplace_back(type, name == typeNames.end() ? std::string() : name->second);
  }
  return out;
}

}  // namespace rulec
