// Rule tables: the row records of the rule base.
//
// Every record is a small class (virtual destructor, no other virtual
// operations) copied by value into the containers of RuleContainers.h, which
// own them. Column members bear the format database column names and are
// declared in the column order of their table. "int" columns are read from
// text as leading decimal digits (rulefile::ToInt); text columns are
// single-byte strings exactly as the source gives them.
//
// Derived members (lower-case names) are computed by Prepare(), which the
// containers call when a row is added; rows are not changed after that.
//
// Patterns stay text. Their compiled form comes from the process-wide regex
// cache at first use (the *Pattern() accessors), so an invalid pattern is
// reported by the check that uses it, never by the loader. Those accessors
// throw RegexError for an invalid pattern; single-threaded use.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "base/SharedText.h"
#include "base/Regex.h"
#include "rules/LineLayout.h"

// The compiled form of one pattern text, fetched from the regex cache on first
// use and again whenever the text it was fetched for differs.
class LazyPattern {
 public:
  LazyPattern() = default;
  // A copied row compiles its pattern again when asked (its text may differ).
  LazyPattern(const LazyPattern&) noexcept {}
  LazyPattern& operator=(const LazyPattern&) noexcept {
    compiled_.store(nullptr, std::memory_order_relaxed);
    return *this;
  }

  // The text must be the same at every call (rows do not change once loaded);
  // threads may ask at the same time.
  const CompiledPattern& Get(std::string_view text) const {
    const CompiledPattern* compiled = compiled_.load(std::memory_order_acquire);
    if (compiled == nullptr) {
      compiled = &regex::Compile(text);
      compiled_.store(compiled, std::memory_order_release);
    }
    return *compiled;
  }

 private:
  mutable std::atomic<const CompiledPattern*> compiled_{nullptr};
};

// A column's text as a shared text, interned when first asked for. The same
// contract as LazyPattern.
class LazySharedText {
 public:
  LazySharedText() = default;
  LazySharedText(const LazySharedText&) noexcept {}
  LazySharedText& operator=(const LazySharedText&) noexcept {
    interned_.store(false, std::memory_order_relaxed);
    return *this;
  }

  SharedText Get(std::string_view text) const {
    if (!interned_.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(Mutex());
      if (!interned_.load(std::memory_order_relaxed)) {
        shared_ = SharedText(text);
        interned_.store(true, std::memory_order_release);
      }
    }
    return shared_;
  }

 private:
  static std::mutex& Mutex();
  mutable SharedText shared_;
  mutable std::atomic<bool> interned_{false};
};

// Base of every row record: gives each a virtual destructor while keeping the
// implicit copy and move operations of the records.
class RuleRow {
 public:
  RuleRow() = default;
  RuleRow(const RuleRow&) = default;
  RuleRow(RuleRow&&) noexcept = default;
  RuleRow& operator=(const RuleRow&) = default;
  RuleRow& operator=(RuleRow&&) noexcept = default;
  virtual ~RuleRow() = default;
};

// What a field's format text (FMTContent, e.g. "16x and 4*35x") says about its
// continuation lines.
struct FormatContentLimits {
  // The text holds "and", "AND" or "*".
  bool allowsContinuation = false;
  // Most lines a field may have: the count before "*" in the last "N*Mx" group
  // (plus one when the text holds "and"); -1 when the text has no such group.
  int maxLines = -1;
  // Widest continuation line: the M of "N*Mx"; -1 when there is none.
  int lineWidth = -1;

  static FormatContentLimits Of(std::string_view content);
};

// Kind of a state-table row's FSMSeqMarker.
enum class SeqMarkerKind { kNone, kStart, kEnd, kSeqStart, kMulStart, kOther };
SeqMarkerKind SeqMarkerKindOf(std::string_view marker);

// One field tag's format (format specifications).
class FormatSpecRow : public RuleRow {
 public:
  int FMTId = 0;
  std::string FMTTag;
  std::string FMTContent;
  std::string FMTRegExpr;
  std::string FMTDescription;
  std::string FMTMsgType;
  std::string FMTTagNo;
  std::string FMTFstLineCond;
  std::string FMTSecLineCond;
  int FMTMoreLines = 0;
  std::string FMTMoreRegex;
  std::string FMTRuleChecks;
  std::string FMTRuleApplied;

  // Derived.
  FormatContentLimits contentLimits;
  bool conditionalRegExpr = false;  // FMTRegExpr holds "?IF<"

  void Prepare();

  const CompiledPattern& RegExprPattern() const { return regExpr_.Get(FMTRegExpr); }
  const CompiledPattern& FstLineCondPattern() const { return fstLineCond_.Get(FMTFstLineCond); }
  const CompiledPattern& SecLineCondPattern() const { return secLineCond_.Get(FMTSecLineCond); }
  const CompiledPattern& RuleAppliedPattern() const { return ruleApplied_.Get(FMTRuleApplied); }
  // The lines FMTContent allows, derived once per format text.
  const LineLayout& Layout() const { return layout_.Get(FMTContent); }

 private:
  LazyLineLayout layout_;
  LazyPattern regExpr_;
  LazyPattern fstLineCond_;
  LazyPattern secLineCond_;
  LazyPattern ruleApplied_;
};

// One transition of the text-block state machine, with the format values of
// its tag copied in when it is loaded (state table).
class StateTableRow : public RuleRow {
 public:
  int FSMId = 0;
  std::string FSMMsgType;
  std::string FSMTagValue;  // a tag, or "END"
  int FSMRepLevel = 0;
  std::string FSMSeqMarker;
  int FSMState = 0;
  int FSMNextState = 0;
  std::string FSMQualifier;
  std::string FSMContend;
  std::string FMTRegExpr;
  std::string FMTDescription;
  std::string FSMTagNo;
  std::string FMTContent;
  std::string FMTFstLineCond;
  std::string FMTSecLineCond;
  int FMTMoreLines = 0;
  std::string FMTMoreRegex;
  std::string FMTRuleChecks;
  std::string FMTRuleApplied;

  // Copies the nine format values of `spec` into this row.
  void CopyFormatValues(const FormatSpecRow& spec);

  // Derived.
  bool isEnd = false;  // FSMTagValue is "END"
  SeqMarkerKind seqMarkerKind = SeqMarkerKind::kNone;
  FormatContentLimits contentLimits;
  bool conditionalRegExpr = false;
  // Key of the sequence description this row opens: "start" rows
  // FSMMsgType,FSMContend,FSMRepLevel; "seq_start" and "mul_start" rows
  // FSMMsgType,FSMTagValue,0; empty for other rows.
  std::string levelDescriptionKey;
  // Key of the field description: FSMMsgType_FSMTagValue_FSMTagNo.
  std::string tagDescriptionKey;
  // Key of the field's multi-line details: FSMMsgType_FSMTagValue_ followed by
  // the part of FSMQualifier after its last "_" (nothing when it has none).
  std::string mlDetailKey;

  void Prepare();

  const CompiledPattern& RegExprPattern() const { return regExpr_.Get(FMTRegExpr); }
  const CompiledPattern& FstLineCondPattern() const { return fstLineCond_.Get(FMTFstLineCond); }
  const CompiledPattern& SecLineCondPattern() const { return secLineCond_.Get(FMTSecLineCond); }
  const CompiledPattern& RuleAppliedPattern() const { return ruleApplied_.Get(FMTRuleApplied); }
  // The lines FMTContent allows, derived once per format text.
  const LineLayout& Layout() const { return layout_.Get(FMTContent); }

 private:
  LazyLineLayout layout_;
  LazyPattern regExpr_;
  LazyPattern fstLineCond_;
  LazyPattern secLineCond_;
  LazyPattern ruleApplied_;
};

// One item of a field's decomposition into attributes (field details).
class FieldDetailRow : public RuleRow {
 public:
  int FLDId = 0;
  std::string FLDRef;
  int FLDSeqNum = 0;
  std::string FLDItemLabel;
  std::string FLDRegExp;
  int FLDType = 0;
  std::string FLDSignRegExpr;
  int FLDCurrencyCheck = 0;
  int FLDNumberCheck = 0;
  int FLDCurMaxDecimals = 0;

  // Line selectors of FLDRegExp: "$LINE" + digit + one character applies the
  // row to that line only, "$LASTLINE$" to the last line only.
  static constexpr int kEveryLine = 0;
  static constexpr int kLastLine = -1;
  static constexpr int kNoLine = -2;  // "$LINE" with a digit 0 or a non-digit

  // Derived.
  int lineSelector = kEveryLine;  // or the line number 1..9
  std::size_t patternOffset = 0;  // where the pattern starts in FLDRegExp
  bool requiresDecimalComma = false;  // FLDRegExp holds "+,{0,1}"

  void Prepare();

  // FLDRegExp without its line selector.
  std::string_view PatternText() const { return std::string_view(FLDRegExp).substr(patternOffset); }
  const CompiledPattern& Pattern() const { return pattern_.Get(PatternText()); }
  const CompiledPattern& SignPattern() const { return sign_.Get(FLDSignRegExpr); }
  // FLDItemLabel as a shared text, taken when first asked for.
  SharedText Label() const { return label_.Get(FLDItemLabel); }

 private:
  LazyPattern pattern_;
  LazyPattern sign_;
  LazySharedText label_;
};

// Multi-line detail of a field (multi-line details).
class MLDetailRow : public RuleRow {
 public:
  int MLNId = 0;
  std::string MLNMsgType;
  std::string MLNTag;
  int MLNDetailSeq = 0;
  int MLNFixNum = 0;
  std::string MLNKeyRegex;
  std::string MLNDetailRegex;
  std::string MLNDesc;
  int MLNFldType = 0;
  std::string MLNSignRegex;

  const CompiledPattern& KeyPattern() const { return key_.Get(MLNKeyRegex); }
  const CompiledPattern& DetailPattern() const { return detail_.Get(MLNDetailRegex); }
  const CompiledPattern& SignPattern() const { return sign_.Get(MLNSignRegex); }
  // MLNDesc as a shared text, taken when first asked for.
  SharedText Label() const { return label_.Get(MLNDesc); }

 private:
  LazySharedText label_;
  LazyPattern key_;
  LazyPattern detail_;
  LazyPattern sign_;
};

// Allowed qualifier of a generic field (qualifier specifications).
class QualifSpecRow : public RuleRow {
 public:
  int QLFId = 0;
  std::string QLFKey;
  int QLFLoadSeq = 0;
  int QLFOrder = 0;
  int QLFMandatory = 0;
  std::string QLFQualifier;
  std::string QLFOption;
  std::string QLFShortDesc;
  std::string QLFLogDesc;
  // 1 when the qualifier may occur more than once in one occurrence of its
  // field's sequence, 0 when not.
  int QLFRepeatable = 1;
};

// Name of a sequence or field in a message type (descriptions).
class DescriptionRow : public RuleRow {
 public:
  int DSCId = 0;
  std::string DSCMsgType;
  std::string DSCContend;
  std::string DSCShortDesc;
  std::string DSCLongDesc;
  std::string DSCSeqLevel;
  std::string DSCTagNo;
};

// One entry of a message type's rule list (rule entries).
class RuleEntryRow : public RuleRow {
 public:
  std::string RULStatus;
  std::string RULTag;
  std::string RULQualifier;
  std::string RULGenericFieldName;
  std::string RULDetailedFieldName;
  std::string RULContentOptions;
  std::string RULTagNo;
  int RULLevel = 0;
  int RULTagIndex = 0;
  int RULStartRep = 0;
  int RULEndRep = 0;
  int RULGroupKey = 0;
  int RULValue14 = 0;
  int RULRepetitiveBlock = 0;
  // The FSMSeqMarker of the type's state-table row with the same tag number.
  std::string SeqMarker;
};

// A SWIFT code word or a qualifier code. For qualifier codes the members hold
// QualifierId, QualifierCode, nothing and QualifierDescription.
class CodeRow : public RuleRow {
 public:
  int CodeId = 0;
  std::string Code;
  std::string CodeShortDesc;
  std::string CodeLongDesc;
};

class CurrencyRow : public RuleRow {
 public:
  std::string CURId;  // one character: the low byte of the source id
  std::string CURCode;
  std::string CURDesc;
  int CURMaxDecimals = 0;
  std::string CURCountryCode;
  std::string CURCountryDesc;
};

// Every "'" becomes a blank (descriptions and qualifier texts keep no apostrophes).
void ReplaceApostrophes(std::string& text);
