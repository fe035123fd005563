#include "parser/TextBlockParser.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/AppLog.h"
#include "parser/CodeListChecks.h"
#include "parser/DateChecks.h"
#include "parser/FieldFormatChecks.h"
#include "parser/RuleChecks.h"
#include "base/Regex.h"

namespace {

constexpr char kSyntaxErrorNear[] = "Syntax error near or in this line ";
constexpr char kExpectedOneOf[] = "Expected one of this Tag's (and Formats):\r\n";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Length of the field tag at the start of the line (":20:" -> 4, ":20C:" -> 5),
// 0 when the line does not start with one ("^:([0-9]{2}[A-Z]{0,1}):").
std::size_t TagLength(std::string_view line) {
  if (line.size() < 4 || line[0] != ':' || !IsDigit(line[1]) || !IsDigit(line[2])) return 0;
  if (line[3] == ':') return 4;
  if (line.size() >= 5 && IsUpper(line[3]) && line[4] == ':') return 5;
  return 0;
}

// "^:([A-Z0-9]{4})" on the value: the qualifier of a generic field, else "".
std::string_view QualifierOf(std::string_view value) {
  if (value.size() < 5 || value[0] != ':') return {};
  for (std::size_t i = 1; i <= 4; ++i) {
    if (!IsDigit(value[i]) && !IsUpper(value[i])) return {};
  }
  return value.substr(1, 4);
}

// The error members of a message, kept across a failed row evaluation.
struct ErrorState {
  std::string text;
  std::string source;
  std::string position;
  int loadError = 0;
  int line = 0;

  static ErrorState Of(const SwiftParsedMessage& m) {
    return {m.errorText, m.errorSource, m.errorPosition, m.loadError, m.errorLine};
  }
  void RestoreTo(SwiftParsedMessage& m) const {
    m.errorText = text;
    m.errorSource = source;
    m.errorPosition = position;
    m.loadError = loadError;
    m.errorLine = line;
  }
};

}  // namespace

std::vector<std::string> GenericFieldTags(const RuleSet& rules) {
  std::vector<std::string> tags;
  for (const RuleEntryRow& entry : rules.ruleEntries) {
    if (!entry.RULQualifier.empty()) tags.push_back(entry.RULTag);
  }
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

std::string ParsePositionLine(int line, int messageNumber, int rowId, int state) {
  char text[128];
  std::snprintf(text, sizeof text, "(Line %d, Message %d). [FSM: Id=%d, Status=%d]", line, messageNumber, rowId,
                state);
  return text;
}

TextBlockParser::TextBlockParser(const Context& context) : context_(context) {}

bool TextBlockParser::IsGeneric(std::string_view tag) const {
  return std::binary_search(context_.genericTags.begin(), context_.genericTags.end(), tag);
}

std::string TextBlockParser::AllowedFormats(std::string_view tagFilter) const {
  return fieldformat::BuildAllowedFormatList(context_.rules, context_.rules.stateTable.Rows(state_), tagFilter,
                                             context_.secom);
}

void TextBlockParser::ReportParseError(SwiftParsedMessage& message, const std::string& offending, int severity,
                                       const std::string& text, const std::string& hint, int line,
                                       int messageNumber, int rowId, int state, const std::string& tagNo) {
  std::vector<std::string>& log = context_.import.logLines;
  log.push_back(text);
  MessageError error;
  error.text = text;
  if (!hint.empty()) {
    log.push_back(">> " + hint);
    error.text += "\r\n>> ";
    error.text += hint;
  }
  error.position = ParsePositionLine(line, messageNumber, rowId, state);
  log.push_back(error.position);
  error.source = offending;
  error.severity = severity;
  error.line = line;
  error.expected = tagNo;
  message.RecordError(std::move(error));
}

int TextBlockParser::ParseTextBlock(SwiftParsedMessage& message, std::string_view textBlock, int messageNumber) {
  messageNumber_ = messageNumber;
  state_ = 0;
  rowId_ = 0;
  fieldLineCounter_ = 0;
  repetition_ = false;
  pendingRepeated_ = false;
  lastTag_.clear();
  lastFieldText_.clear();
  anyField_ = false;
  group_.Reset("");
  open_.fill(tree::kNone);

  SplitFields(message, textBlock);
  // Every line and field becomes a record: room for them at once. Sequences
  // and attributes are guessed from the line count.
  message.ReserveTree(fields_.size() + fields_.size() / 2, lines_.size(), lines_.size() * 2);
  int result = 0;
  for (const Field& field : fields_) {
    result = ParseField(message, field);
    if (result != 0) break;
  }
  if (result == 0) result = Close(message);
  open_.fill(tree::kNone);
  lines_.clear();
  ownedLines_.clear();
  return result;
}

void TextBlockParser::SplitFields(SwiftParsedMessage& message, std::string_view textBlock) {
  lines_.clear();
  fields_.clear();
  ownedLines_.clear();
  int lineNumber = 0;
  bool fieldOpen = false;
  bool continuationAllowed = false;
  std::size_t start = 0;
  while (start <= textBlock.size()) {
    std::size_t end = textBlock.find('\n', start);
    if (end == std::string_view::npos) end = textBlock.size();
    std::string_view line = textBlock.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (line.find('\r') != std::string_view::npos) {
      if (line.back() == '\r' && line.find('\r') == line.size() - 1) {
        line.remove_suffix(1);
      } else {
        // A carriage return inside a line changes the text silently when
        // dropped: the line is named, and the rest of the block is still read.
        std::string copy(line);
        if (copy.back() == '\r') copy.pop_back();
        std::string shown;
        for (char c : copy) shown += c == '\r' ? std::string("<CR>") : std::string(1, c);
        ReportParseError(message, copy, 1, "Syntax error in line " + shown + ".",
                         "Carriage return inside the line; a line ends with CR LF.", lineNumber, messageNumber_,
                         rowId_, state_, std::string());
        copy.erase(std::remove(copy.begin(), copy.end(), '\r'), copy.end());
        line = ownedLines_.emplace_back(std::move(copy));
      }
    }
    // The block's opening stands alone on its line; text after it is text
    // before the first field.
    const bool opening = lineNumber == 1 && line.starts_with("{4:");
    if (opening) line.remove_prefix(3);
    const std::size_t tagLength = opening ? 0 : TagLength(line);
    if (tagLength > 0) {
      fields_.push_back({lines_.size(), 1});
      lines_.push_back(line);
      fieldOpen = true;
      continuationAllowed = AllowsContinuation(line.substr(1, tagLength - 2));
    } else if (!fieldOpen && !line.empty() && line != "-}") {
      // Text before the first field would be lost without a word.
      ReportParseError(message, std::string(line), 1, "Syntax error in line " + std::string(line) + ".",
                       "Text before the first field.", lineNumber, messageNumber_, rowId_, state_, std::string());
    } else if (fieldOpen && line != "-}") {
      if (continuationAllowed) {
        lines_.push_back(line);
        ++fields_.back().lineCount;
      } else {
        ReportParseError(message, std::string(line), 1, "Syntax error in line " + std::string(line) + ".",
                         ">> Check tag format", lineNumber, messageNumber_, rowId_, state_, std::string());
      }
    }
    if (end == textBlock.size()) break;
  }
}

int TextBlockParser::ParseField(SwiftParsedMessage& message, const Field& field) {
  const RuleSet& rules = context_.rules;
  const std::string_view firstLine = lines_[field.firstLine];
  const std::size_t tagLength = TagLength(firstLine);
  const std::string tag(firstLine.substr(1, tagLength - 2));
  const std::string_view value = firstLine.substr(tagLength);
  const std::string fieldText(firstLine);
  const std::string_view qualifier = IsGeneric(tag) ? QualifierOf(value) : std::string_view();

  values_.clear();
  for (std::size_t i = 0; i < field.lineCount; ++i) values_.push_back(i == 0 ? value : lines_[field.firstLine + i]);
  const int fieldLine = fieldLineCounter_ + 1;
  const std::uint32_t item = message.NewField(qualifier, fieldLine, values_);
  fieldLineCounter_ += static_cast<int>(field.lineCount);

  // Row selection.
  const std::span<const StateTableRow> rows = rules.stateTable.Rows(state_);
  const StateTableRow* taken = nullptr;
  bool endSeen = false;
  std::string tagNo;
  const ErrorState before = ErrorState::Of(message);
  for (std::size_t i = 0; i < rows.size() && taken == nullptr; ++i) {
    const StateTableRow& row = rows[i];
    if (row.isEnd || row.FSMTagValue != tag) continue;
    tagNo = row.FSMTagNo;
    // A qualifier verdict against the group or a rule pattern that does not
    // compile fails the row.
    bool rowFailed = UpdateQualifierGroup(group_, row.FSMQualifier, qualifier, tag, message, rules,
                                          context_.settings, context_.import.logLines) == QualifierVerdict::kFailed;
    if (!rowFailed) {
      try {
        bool matches;
        if (row.conditionalRegExpr) {
          const std::string pattern = fieldformat::ResolveConditionalPattern(row.FMTRegExpr, value);
          matches = fieldformat::WithPatternErrorShown(
              pattern, [&] { return regex::Search(regex::Compile(pattern), value); });
        } else {
          matches = fieldformat::WithPatternErrorShown(row.FMTRegExpr,
                                                       [&] { return regex::Search(row.RegExprPattern(), value); });
        }
        if (matches) {
          const SeqMarkerKind kind = row.seqMarkerKind;
          if (kind == SeqMarkerKind::kNone || kind == SeqMarkerKind::kSeqStart || kind == SeqMarkerKind::kMulStart ||
              row.FSMContend == value) {
            taken = &row;
          }
          continue;
        }
        const FormatSpecRow* user = rules.extraFormatSpecs.empty() ? nullptr : rules.extraFormatSpecs.Find(tag);
        if (user != nullptr && fieldformat::WithPatternErrorShown(user->FMTRegExpr, [&] {
              return regex::Search(user->RegExprPattern(), value);
            })) {
          taken = &row;
          if (context_.settings.showWarnings) {
            ReportParseError(message, fieldText, 2,
                             "Syntax warning (Original format overwritten by user definition) near or in this line " +
                                 fieldText,
                             kExpectedOneOf + AllowedFormats(""), fieldLine, messageNumber_, rowId_, state_, tagNo);
          }
          continue;
        }
        Fail(message, fieldText, kSyntaxErrorNear + fieldText, fieldformat::kNoValidDataHint + AllowedFormats(tag),
             fieldLine, tagNo);
        return -1;
      } catch (const RegexError&) {
        rowFailed = true;
      }
    }
    // The row failed: the next row of the state with the same tag is tried.
    std::size_t next = i + 1;
    while (next < rows.size() && rows[next].FSMTagValue != tag) ++next;
    if (next == rows.size()) {
      Fail(message, fieldText, "Syntax error near this line " + fieldText,
           message.errorText + ">> Check previous lines.\r\n", fieldLine, tagNo);
      return -1;
    }
    // A message rejected before this field stays rejected.
    before.RestoreTo(message);
    group_.Reset(rows[next].FSMQualifier);
    i = next - 1;
  }

  if (taken == nullptr) {
    for (std::size_t i = 0; i < rows.size() && !endSeen; ++i) endSeen = rows[i].isEnd;
    if (endSeen) {
      // The message could end here, but a field follows: it has no place, and
      // ending here would lose it and everything after it.
      const std::string allowed = AllowedFormats("");
      std::string hint = "Field :" + tag + ": is not expected at this place";
      hint += allowed.empty() ? std::string("; the message ends before it.\r\n")
                              : ".\r\n" + std::string(kExpectedOneOf) + allowed;
      Fail(message, fieldText, kSyntaxErrorNear + fieldText, hint, fieldLine, tagNo);
      return -1;
    }
    std::string hint = message.errorText;
    if (!hint.empty()) hint += "\r\n";
    hint += kExpectedOneOf;
    hint += AllowedFormats("");
    Fail(message, fieldText, kSyntaxErrorNear + fieldText, hint, fieldLine, tagNo);
    return -1;
  }
  const StateTableRow& row = *taken;
  anyField_ = true;
  lastFieldText_ = fieldText;
  group_.SetKey(row.FSMQualifier);
  message.MutableItem(item).level = static_cast<std::int16_t>(row.FSMRepLevel);

  try {
    // Line checks.
    const fieldformat::LineCheckResult lineCheck = fieldformat::CheckFieldLines(row, values_);
    if (!lineCheck.passed()) {
      const std::string offending =
          lineCheck.failedLine == 1 ? fieldText : std::string(values_[lineCheck.failedLine - 1]);
      Fail(message, offending, kSyntaxErrorNear + offending, lineCheck.hint + AllowedFormats(tag),
           fieldLine + lineCheck.failedLine - 1, tagNo);
      return -1;
    }
    // Rule checks.
    if (!row.FMTRuleChecks.empty()) {
      std::string ruleText;
      if (!RunRuleChecks(row, values_, &ruleText)) {
        Fail(message, fieldText, kSyntaxErrorNear + fieldText, ruleText, fieldLine, tagNo);
        return -1;
      }
    }
  } catch (const RegexError&) {
    Fail(message, fieldText, "Syntax error near this line " + fieldText,
         message.errorText + ">> Check previous lines.\r\n", fieldLine, tagNo);
    return -1;
  }
  // Date checks.
  const RowCache& checks = CacheOf(row);
  const std::string dateHint =
      checks.dateTimeRows.empty() ? std::string() : datecheck::DateCheckHint(checks.dateTimeRows, values_);
  if (!dateHint.empty()) {
    Fail(message, fieldText, kSyntaxErrorNear + fieldText, dateHint + AllowedFormats(tag), fieldLine, tagNo);
    return -1;
  }
  // Code-word checks.
  std::size_t codeLine = 0;
  if (std::string codeText; !CheckCodeWords(checks.codeLists, tag, qualifier, values_, &codeText, &codeLine)) {
    const std::string offending = codeLine == 1 ? fieldText : std::string(values_[codeLine - 1]);
    Fail(message, offending, codeText, "", fieldLine + static_cast<int>(codeLine) - 1, tagNo);
    return -1;
  }

  // Advance.
  rowId_ = row.FSMId;
  const std::string previousTag = std::move(lastTag_);
  lastTag_ = tag;
  state_ = row.FSMNextState;

  const int level = row.FSMRepLevel;
  if (level < 0 || level >= kLevels) {
    Fail(message, fieldText, "Error loading field in sub-sequence failed. Line " + fieldText, "", fieldLine, tagNo);
    return -1;
  }

  // Field descriptions (also needed by the decomposition of an opening field).
  {
    tree::ItemRecord& record = message.MutableItem(item);
    if (const QualifSpecRow* spec =
            qualifier.empty() ? nullptr : QualifierDescription(rules, row.FSMQualifier, qualifier)) {
      record.spec = FieldSpecOf(row, spec, spec->QLFShortDesc, spec->QLFLogDesc);
      record.qualifierSeq = spec->QLFLoadSeq;
    } else if (const DescriptionRow* description = CacheOf(row).tagDescription) {
      record.spec = FieldSpecOf(row, description, description->DSCShortDesc, description->DSCLongDesc);
    } else {
      record.spec = FieldSpecOf(row, nullptr, std::string_view(), std::string_view());
    }
  }

  // Sequences.
  const SeqMarkerKind kind = row.seqMarkerKind;
  if (kind != SeqMarkerKind::kMulStart) repetition_ = false;
  switch (kind) {
    case SeqMarkerKind::kStart:
      AttachOpenFrom(message, level);
      open_[level] = NewSequence(message, row, false, level);
      break;
    case SeqMarkerKind::kSeqStart:
      if (context_.messageType == "MT940" && previousTag == tag) break;
      return OpenRepeatedSequence(message, row, item, fieldText, fieldLine);
    case SeqMarkerKind::kMulStart:
      if (repetition_) break;
      repetition_ = true;
      return OpenRepeatedSequence(message, row, item, fieldText, fieldLine);
    default:
      if (level == 0 && pendingRepeated_) SettleRepeated(message);
      break;
  }

  // Attributes.
  int decomposed;
  try {
    decomposed = DecomposeField(message, context_.messageType, row.FSMQualifier, FieldItem(&message, item), values_,
                                fieldLine, row, tag, CacheOf(row).details, context_.currencies, context_.settings,
                                context_.buffer);
  } catch (const RegexError&) {
    Fail(message, fieldText, "Syntax error near this line " + fieldText,
         message.errorText + ">> Check previous lines.\r\n", fieldLine, tagNo);
    return -1;
  }
  if (decomposed != 0) {
    std::string text = message.errorText.empty() ? "Error: Loading field detail. Line " + fieldText
                                                 : message.errorText;
    context_.import.logLines.push_back(text + " ");
    MessageError error;
    error.source = fieldText;
    error.severity = 1;
    error.line = fieldLine;
    error.text = std::move(text);
    error.position = ParsePositionLine(fieldLine, messageNumber_, rowId_, state_);
    error.expected = tagNo;
    message.RecordError(std::move(error));
    return -1;
  }

  // Attach the field.
  if (kind == SeqMarkerKind::kEnd) {
    // The closing field is its sequence's last child; then the sequence closes.
    if (open_[level] == tree::kNone) {
      Fail(message, fieldText, "Error loading sub-sequence. Line " + fieldText, "", fieldLine, tagNo);
      return -1;
    }
    // Deeper sequences still open (repeated ones wait for their settling)
    // belong inside the closing one, before its last field.
    AttachOpenFrom(message, level + 1);
    message.Attach(open_[level], item);
    const std::uint32_t closed = open_[level];
    if (level <= 1) {
      message.Attach(closed);
    } else if (open_[level - 1] == tree::kNone) {
      Fail(message, fieldText, "Error loading sub-sequence without parent sequence. Line " + fieldText, "",
           fieldLine, tagNo);
      return -1;
    } else {
      message.Attach(open_[level - 1], closed);
    }
    for (int k = level; k < kLevels; ++k) open_[k] = tree::kNone;
    return 0;
  }
  if (level == 0) {
    message.Attach(item);
    return 0;
  }
  if (open_[level] == tree::kNone) {
    Fail(message, fieldText, "Error loading field in sub-sequence failed. Line " + fieldText, "", fieldLine, tagNo);
    return -1;
  }
  message.Attach(open_[level], item);
  return 0;
}

TextBlockParser::RowCache& TextBlockParser::CacheOf(const StateTableRow& row) {
  auto& recent = recentRows_[(reinterpret_cast<std::uintptr_t>(&row) / sizeof(StateTableRow)) % kRecentRows];
  if (recent.first == &row) return *recent.second;
  auto found = rowCache_.find(&row);
  if (found == rowCache_.end()) {
    RowCache cache;
    cache.tagDescription = context_.rules.descriptionsByTag.Find(row.tagDescriptionKey);
    cache.details = FindDetailRows(context_.rules, context_.messageType, row.FSMQualifier, row.FSMTagValue,
                                   context_.buffer.key);
    cache.dateTimeRows = datecheck::DateTimeRows(context_.rules, row.FSMTagValue);
    cache.codeLists = context_.rules.codeLists.ListsOf(row.FSMTagValue);
    found = rowCache_.emplace(&row, std::move(cache)).first;
    found->second.details.labels = &found->second.labels;
  }
  recent = {&row, &found->second};
  return found->second;
}

bool TextBlockParser::AllowsContinuation(std::string_view tag) {
  // A tag is two digits and at most one capital letter: a slot each.
  std::size_t slot = continuation_.size();
  if (tag.size() >= 2 && tag.size() <= 3) {
    slot = static_cast<std::size_t>((tag[0] - '0') * 10 + (tag[1] - '0')) * 27;
    if (tag.size() == 3) slot += static_cast<std::size_t>(tag[2] - 'A' + 1);
  }
  if (slot >= continuation_.size()) {
    return fieldformat::AllowsContinuation(context_.rules, tag, context_.messageType, context_.secom);
  }
  if (continuation_[slot] < 0) {
    continuation_[slot] =
        fieldformat::AllowsContinuation(context_.rules, tag, context_.messageType, context_.secom) ? 1 : 0;
  }
  return continuation_[slot] == 1;
}

std::uint32_t TextBlockParser::FieldSpecOf(const StateTableRow& row, const void* source,
                                           std::string_view shortDescription, std::string_view longDescription) {
  RowCache& cache = CacheOf(row);
  for (const auto& [known, spec] : cache.fieldSpecs) {
    if (known == source) return spec;
  }
  const std::uint32_t spec = ItemSpec::Intern({SharedText(row.FSMTagValue), SharedText(row.FSMTagNo), SharedText(),
                                               SharedText(shortDescription), SharedText(longDescription)});
  cache.fieldSpecs.emplace_back(source, spec);
  return spec;
}

std::uint32_t TextBlockParser::NewSequence(SwiftParsedMessage& message, const StateTableRow& row, bool repeated,
                                           int level) {
  RowCache::SequenceSpec& made = CacheOf(row).sequenceSpecs[repeated ? 1 : 0];
  if (!made.made) {
    // The name is the opening row's content, or for a repeated sequence its tag.
    ItemSpec spec{SharedText(row.FSMTagValue), SharedText(row.FSMTagNo),
                  SharedText(repeated ? row.FSMTagValue : row.FSMContend), SharedText(), SharedText()};
    const DescriptionRow* description = context_.rules.descriptionsByLevel.Find(row.levelDescriptionKey);
    if (description != nullptr) {
      spec.shortDescription = SharedText(description->DSCShortDesc);
      spec.longDescription = SharedText(description->DSCLongDesc);
    }
    made = {ItemSpec::Intern(spec), description != nullptr, true};
  }
  if (!made.described) {
    const std::string warning = "Warning: Loading description for '" + row.FSMMsgType + "," + row.FSMContend +
                                "' failed. Key is " + row.levelDescriptionKey;
    AppLog::Instance().Write(warning);
    context_.import.logLines.push_back(warning);
  }
  return message.NewSequence(made.spec, level);
}

void TextBlockParser::AttachOpenFrom(SwiftParsedMessage& message, int level) {
  // An open sequence is not attached yet (a sequence is attached when it
  // closes or settles): the deepest first, each to its nearest open parent,
  // so that no field of theirs is lost when the levels are emptied.
  // Level 0 and 1 sequences stand at the top, as their closing rows put them.
  for (int k = kLevels - 1; k >= std::max(level, 0); --k) {
    if (open_[k] == tree::kNone) continue;
    int parent = k - 1;
    while (parent >= 1 && open_[parent] == tree::kNone) --parent;
    if (k >= 2 && parent >= 1) {
      message.Attach(open_[parent], open_[k]);
    } else {
      message.Attach(open_[k]);
    }
    open_[k] = tree::kNone;
  }
}

void TextBlockParser::SettleRepeated(SwiftParsedMessage& message) {
  AttachOpenFrom(message, 1);
  pendingRepeated_ = false;
}

int TextBlockParser::OpenRepeatedSequence(SwiftParsedMessage& message, const StateTableRow& row, std::uint32_t item,
                                          const std::string& fieldText, int fieldLine) {
  const int level = row.FSMRepLevel;
  const std::string& tagNo = row.FSMTagNo;
  AttachOpenFrom(message, level);
  const std::uint32_t sequence = NewSequence(message, row, true, level);
  if (level == 2 && open_[1] == tree::kNone) {
    open_[1] = message.NewSequence(message.ItemRecordAt(sequence).spec, 1);
  }
  pendingRepeated_ = true;

  int decomposed;
  try {
    decomposed = DecomposeField(message, context_.messageType, row.FSMQualifier, FieldItem(&message, item), values_,
                                fieldLine, row, row.FSMTagValue, CacheOf(row).details, context_.currencies,
                                context_.settings, context_.buffer);
  } catch (const RegexError&) {
    Fail(message, fieldText, "Syntax error near this line " + fieldText,
         message.errorText + ">> Check previous lines.\r\n", fieldLine, tagNo);
    return -1;
  }
  if (decomposed != 0) {
    Fail(message, fieldText, message.errorText, "", fieldLine, tagNo);
    return -1;
  }
  // The opening field is the sequence's first child, and only there.
  message.Attach(sequence, item);
  open_[level] = sequence;
  return 0;
}

int TextBlockParser::Close(SwiftParsedMessage& message) {
  const std::string& lastText = lastFieldText_;
  if (!group_.key.empty() && CheckQualifierGroup(message, group_.key, group_, context_.rules, context_.settings,
                                                  context_.import.logLines) == QualifierVerdict::kFailed) {
    Fail(message, lastText, "Syntax error near this line " + lastText,
         message.errorText + ">> Check previous lines.\r\n", fieldLineCounter_, std::string());
    return -1;
  }
  bool endRow = false;
  for (const StateTableRow& row : context_.rules.stateTable.Rows(state_)) endRow = endRow || row.isEnd;
  if (!endRow) {
    const std::string text = anyField_ ? "Error: Unexpected end of message. Line " + lastText
                                       : "Error: Unexpected end of message. It looks like this is not a SWIFT file.";
    Fail(message, lastText, text, "", fieldLineCounter_, std::string());
    return -1;
  }
  SettleRepeated(message);

  std::size_t size = 0;
  for (int b = 0; b < SwiftParsedMessage::kBlockCount; ++b) size += message.BlockText(SwiftParsedMessage::Block(b)).size();
  if (context_.settings.maxMessageSize < 0 || static_cast<std::size_t>(context_.settings.maxMessageSize) < size) {
    MessageError error;
    error.text = "Error: Message size exeeds " + std::to_string(context_.settings.maxMessageSize) + " Bytes.";
    error.severity = 1;
    context_.import.logLines.push_back(error.text);
    message.RecordError(std::move(error));
  }
  return 0;
}
