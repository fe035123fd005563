#include "parser/FieldDecomposition.h"

#include <charconv>

#include "base/MessageBox.h"
#include "parser/RuleChecks.h"
#include "parser/ValueChecks.h"
#include "base/Regex.h"

namespace {

constexpr int kNumericType = 1;

// The first group of the pattern in the text; a pattern that cannot be
// compiled or evaluated is shown as a warning and passed on.
template <class PatternOf>
RegexGroup FirstGroup(PatternOf pattern, std::string_view patternText, std::string_view text) {
  RegexGroup group;
  try {
    regex::Search(pattern(), text, &group);
  } catch (const RegexError& error) {
    ShowMessage(regex::EvaluationErrorText(patternText, error.what()), msgbox::kIconWarning);
    throw;
  }
  return group;
}

void AppendNumber(std::string& text, int number) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  text.append(digits, result.ptr);
}

// The labels of one field's attributes: taken from the labels met with the
// detail rows before (when the caller keeps them), else made (the reference
// key is type/release/qualifier/tag/qualifierSeq/number) and interned.
class LabelSource {
 public:
  LabelSource(std::string& scratch, std::string_view messageType, std::string_view release,
              std::string_view qualifierKey, std::string_view tag, int qualifierSeq,
              std::vector<AttributeLabelEntry>* known)
      : scratch_(scratch),
        messageType_(messageType),
        release_(release),
        qualifierKey_(qualifierKey),
        tag_(tag),
        qualifierSeq_(qualifierSeq),
        known_(known) {}

  template <class DetailRow>
  std::uint32_t For(const DetailRow& row, int number) {
    if (known_ != nullptr) {
      for (const AttributeLabelEntry& entry : *known_) {
        if (entry.detail == &row && entry.qualifierSeq == qualifierSeq_) return entry.label;
      }
    }
    const std::uint32_t label = Make(row.Label(), number);
    if (known_ != nullptr) known_->push_back({&row, qualifierSeq_, label});
    return label;
  }

 private:
  std::uint32_t Make(SharedText description, int number) {
    std::string& text = scratch_;
    text.assign(messageType_);
    text += '/';
    text += release_;
    text += '/';
    if (qualifierKey_.size() > 9) text += qualifierKey_.substr(9);
    text += '/';
    text += tag_;
    text += '/';
    AppendNumber(text, qualifierSeq_);
    text += '/';
    AppendNumber(text, number);
    return AttributeLabel::Intern({description, SharedText(std::string_view(text))});
  }

  std::string& scratch_;
  std::string_view messageType_;
  std::string_view release_;
  std::string_view qualifierKey_;
  std::string_view tag_;
  int qualifierSeq_;
  std::vector<AttributeLabelEntry>* known_;
};

// `captured` is what the pattern took from the line: when the value is still
// that, the attribute points into the line instead of holding a copy.
template <class DetailRow>
void Append(SwiftParsedMessage& message, const FieldLine& line, const std::string& value, std::string_view captured,
            const DetailRow& row, int dataType, int number, LabelSource& labels) {
  message.AddAttribute(line.index(), value == captured ? captured : std::string_view(value),
                       labels.For(row, number), dataType, number);
}

bool RowAppliesTo(const FieldDetailRow& row, std::size_t lineNumber, std::size_t lineCount) {
  switch (row.lineSelector) {
    case FieldDetailRow::kEveryLine:
      return true;
    case FieldDetailRow::kLastLine:
      return lineNumber == lineCount;
    case FieldDetailRow::kNoLine:
      return false;
    default:
      return lineNumber == static_cast<std::size_t>(row.lineSelector);
  }
}

void Reject(SwiftParsedMessage& message, std::string& errorText) {
  message.loadError = 1;
  message.errorText.swap(errorText);
}

int DecomposeWithFieldDetails(SwiftParsedMessage& message, std::string_view messageType, const FieldItem& field,
                              std::span<const FieldDetailRow> rows, const CurrencyMap& currencies,
                              const ParserSettings& settings, DecompositionBuffer& buffer, LabelSource& labels) {
  const LineRange lines = field.lines();
  const std::size_t lineCount = lines.size();
  std::string& value = buffer.value;
  std::string errorText;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const FieldLine line = lines[i];
    buffer.currency.clear();
    for (const FieldDetailRow& row : rows) {
      if (!RowAppliesTo(row, i + 1, lineCount)) continue;
      // Read for every row: a line kept in the value store moves when a
      // converted value is appended there.
      const std::string_view lineValue = line.value();
      const RegexGroup group =
          FirstGroup([&row]() -> const CompiledPattern& { return row.Pattern(); }, row.PatternText(), lineValue);
      const std::string_view captured = group.matched ? group.text : std::string_view();
      value.assign(captured);
      const bool consumed = value == lineValue;
      // A row that captured nothing has no value to check and adds no attribute.
      if (!value.empty()) {
        if (row.FLDType == kNumericType) {
          if (!CheckNumericValue(value, row, buffer.currency, messageType, currencies, settings, &errorText)) {
            Reject(message, errorText);
            return -1;
          }
          ToDecimalPoint(value);
        }
        if (settings.checkCurrencyCodes && row.FLDCurrencyCheck == 1) {
          buffer.currency.assign(value);
          if (!CheckCurrencyValue(value, currencies, &errorText)) {
            Reject(message, errorText);
            return -1;
          }
        }
        if (row.FLDType == kNumericType && !row.FLDSignRegExpr.empty() &&
            FirstGroup([&row]() -> const CompiledPattern& { return row.SignPattern(); }, row.FLDSignRegExpr,
                       lineValue)
                .matched) {
          value.insert(value.begin(), '-');
        }
        Append(message, line, value, captured, row, MapDetailType(row.FLDType), row.FLDSeqNum, labels);
      }
      if (consumed) break;
    }
  }
  return 0;
}

// Captures the detail of a multi-line row in `line`, converts a number and
// signs it; false when nothing was captured.
bool MultiLineValue(const MLDetailRow& row, std::string_view line, std::string& value, std::string_view* captured,
                    bool* consumed) {
  const RegexGroup group = FirstGroup([&row]() -> const CompiledPattern& { return row.DetailPattern(); },
                                      row.MLNDetailRegex, line);
  *captured = group.matched ? group.text : std::string_view();
  value.assign(*captured);
  if (consumed != nullptr) *consumed = value == line;
  const bool numeric = MapDetailType(row.MLNFldType) == kNumericType;
  if (numeric) ToDecimalPoint(value);
  if (value.empty()) return false;
  if (numeric && !row.MLNSignRegex.empty() &&
      FirstGroup([&row]() -> const CompiledPattern& { return row.SignPattern(); }, row.MLNSignRegex, line)
          .matched) {
    value.insert(value.begin(), '-');
  }
  return true;
}

void DecomposeWithMultiLineDetails(SwiftParsedMessage& message, const FieldItem& field,
                                   std::span<const MLDetailRow> rows, DecompositionBuffer& buffer,
                                   LabelSource& labels) {
  const LineRange lines = field.lines();
  const std::size_t lineCount = lines.size();
  std::string_view captured;
  buffer.consumed.assign(lineCount, 0);
  buffer.received.assign(lineCount, 0);
  std::string& value = buffer.value;

  // Recognition: each row takes the lines its key pattern recognises.
  for (const MLDetailRow& row : rows) {
    for (std::size_t i = 0; i < lineCount; ++i) {
      if (buffer.consumed[i]) continue;
      const int lineNumber = static_cast<int>(i) + 1;
      if (row.MLNFixNum != 0 && row.MLNFixNum != lineNumber) continue;
      const FieldLine line = lines[i];
      const RegexGroup key =
          FirstGroup([&row]() -> const CompiledPattern& { return row.KeyPattern(); }, row.MLNKeyRegex, line.value());
      if (!key.matched) continue;
      bool consumed = false;
      if (MultiLineValue(row, line.value(), value, &captured, &consumed)) {
        Append(message, line, value, captured, row, MapDetailType(row.MLNFldType), row.MLNDetailSeq,
               labels);
        buffer.received[i] = 1;
      }
      if (consumed) buffer.consumed[i] = 1;
    }
  }

  // Fixed lines: a line left without attributes goes to the row fixed to its
  // number shifted by the count of lines recognised above.
  int receivedCount = 0;
  for (unsigned char r : buffer.received) receivedCount += r;
  for (std::size_t i = 0; i < lineCount; ++i) {
    const FieldLine line = lines[i];
    if (buffer.received[i] || !line.attributes().empty()) continue;
    const int target = static_cast<int>(i) + 1 + receivedCount;
    for (const MLDetailRow& row : rows) {
      if (row.MLNFixNum == 0 || row.MLNFixNum != target) continue;
      if (MultiLineValue(row, line.value(), value, &captured, nullptr)) {
        Append(message, line, value, captured, row, MapDetailType(row.MLNFldType), row.MLNDetailSeq,
               labels);
      }
      break;
    }
  }
}

}  // namespace

int MapDetailType(int detailType) {
  switch (detailType) {
    case 0:
    case 1:
    case 2:
    case 3:
      return detailType;
    case 4:
      return 5;
    case 5:
      return 4;
    default:
      return 7;
  }
}

DetailRows FindDetailRows(const RuleSet& ruleSet, std::string_view messageType, std::string_view qualifierKey,
                          std::string_view tag, std::string& key) {
  key.assign(messageType);
  key += '_';
  key += tag;
  key += '_';
  const auto underscore = qualifierKey.rfind('_');
  if (underscore != std::string_view::npos) key += qualifierKey.substr(underscore + 1);
  DetailRows found;
  found.multiLine = ruleSet.mlDetails.Find(key);
  if (!found.multiLine.empty()) return found;
  if (!ruleSet.extraFieldDetails.empty()) found.field = ruleSet.extraFieldDetails.Find(tag);
  if (found.field.empty()) found.field = ruleSet.fieldDetails.Find(tag);
  return found;
}

int DecomposeField(SwiftParsedMessage& message, std::string_view messageType, std::string_view qualifierKey,
                   const FieldItem& field, std::span<const std::string_view> values, int fieldLine,
                   const StateTableRow& row, std::string_view tag, const RuleSet& ruleSet,
                   const CurrencyMap& currencies, const ParserSettings& settings, DecompositionBuffer& buffer) {
  return DecomposeField(message, messageType, qualifierKey, field, values, fieldLine, row, tag,
                        FindDetailRows(ruleSet, messageType, qualifierKey, tag, buffer.key), currencies, settings,
                        buffer);
}

int DecomposeField(SwiftParsedMessage& message, std::string_view messageType, std::string_view qualifierKey,
                   const FieldItem& field, std::span<const std::string_view> values, int fieldLine,
                   const StateTableRow& row, std::string_view tag, const DetailRows& details,
                   const CurrencyMap& currencies, const ParserSettings& settings, DecompositionBuffer& buffer) {
  if (CheckFieldContent(message, values, fieldLine, tag) != 0) return -1;

  (void)row;  // the accepting row's qualifier key arrives as qualifierKey
  LabelSource labels(buffer.refKey, messageType, settings.standardsRelease, qualifierKey, tag, field.qualifierSeq(),
                     details.labels);
  if (!details.multiLine.empty()) {
    DecomposeWithMultiLineDetails(message, field, details.multiLine, buffer, labels);
    return 0;
  }
  return DecomposeWithFieldDetails(message, messageType, field, details.field, currencies, settings, buffer, labels);
}
