// TextBlockParser: the state machine that turns the text block (block 4) of
// one message into the item tree of the parsed message: fields split from the
// lines, walked through the message type's state table, checked (formats,
// lines, rules, dates, qualifiers, values), grouped into sequences and
// decomposed into attributes.
//
// One parser serves the messages of one rule set; it keeps references to the
// rule set, the currencies, the settings, the import (log lines) and the
// decomposition buffer, which must outlive it. ParseTextBlock may be called
// for any number of messages, one at a time.
//
// Results: ParseTextBlock returns 0 when the whole block was accepted (the
// message may still carry errors of the line split or of the size limit), -1
// when the parse stopped at an error. Every error and warning is recorded on
// the message (RecordError) and written to the import's log lines, with the
// position line "(Line %d, Message %d). [FSM: Id=%d, Status=%d]".
//
// Bad message text never throws. A rule pattern that does not compile makes
// its row fail; the next row of the state with the same tag is tried, and
// without one the field is reported ("Syntax error near this line ...").
// Single-threaded.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/FieldDecomposition.h"
#include "parser/ParserSettings.h"
#include "parser/QualifierChecks.h"
#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"

// The tags whose rule entries carry a qualifier (generic fields), sorted.
std::vector<std::string> GenericFieldTags(const RuleSet& rules);

// "(Line %d, Message %d). [FSM: Id=%d, Status=%d]"
std::string ParsePositionLine(int line, int messageNumber, int rowId, int state);

class TextBlockParser {
 public:
  // Levels 0..19: a row at a deeper level is not supported.
  static constexpr int kLevels = 20;

  struct Context {
    const RuleSet& rules;
    std::string messageType;                    // "MT" + three digits
    const std::vector<std::string>& genericTags;  // GenericFieldTags(rules)
    const CurrencyMap& currencies;
    const ParserSettings& settings;
    SwiftImport& import;                        // receives the log lines
    DecompositionBuffer& buffer;
    bool secom = false;                         // formats keyed by tag, type and tag number
  };

  explicit TextBlockParser(const Context& context);

  SwiftImport& import() const { return context_.import; }

  int ParseTextBlock(SwiftParsedMessage& message, std::string_view textBlock, int messageNumber);

  // Logs the text (and ">> " + hint), logs the position line and records the
  // error on the message; with a hint the full text is text "\r\n>> " hint.
  void ReportParseError(SwiftParsedMessage& message, const std::string& offending, int severity,
                        const std::string& text, const std::string& hint, int line, int messageNumber,
                        int rowId, int state, const std::string& tagNo);

 private:
  struct Field {
    std::size_t firstLine = 0;  // index into lines_
    std::size_t lineCount = 0;
  };
  enum class Step { kGoOn, kStop };

  void SplitFields(SwiftParsedMessage& message, std::string_view textBlock);
  int ParseField(SwiftParsedMessage& message, const Field& field);
  int Close(SwiftParsedMessage& message);

  bool IsGeneric(std::string_view tag) const;
  std::string AllowedFormats(std::string_view tagFilter) const;
  // Opens the sequence of a "seq_start" row (or the first "mul_start" row).
  int OpenRepeatedSequence(SwiftParsedMessage& message, const StateTableRow& row, std::uint32_t item,
                           const std::string& fieldText, int fieldLine);
  // Attaches the sequences open at `level` and deeper to their parents (the
  // nearest open shallower level, else the message) and empties those levels.
  void AttachOpenFrom(SwiftParsedMessage& message, int level);
  // Attaches a pending "seq_start" structure (every open level) and empties
  // levels 1 and deeper.
  void SettleRepeated(SwiftParsedMessage& message);
  // A new sequence opened by the row, named by its content (or by its tag when
  // repeated), with its level description.
  std::uint32_t NewSequence(SwiftParsedMessage& message, const StateTableRow& row, bool repeated, int level);
  // The shared spec of a field taken by the row, described by `source` (a
  // qualifier or description row, or none).
  std::uint32_t FieldSpecOf(const StateTableRow& row, const void* source, std::string_view shortDescription,
                            std::string_view longDescription);
  struct RowCache;
  // The row's entry of rowCache_, found through recentRows_ when it is there.
  RowCache& CacheOf(const StateTableRow& row);
  // Whether a tag's field may have continuation lines (cached per tag slot).
  bool AllowsContinuation(std::string_view tag);
  void Fail(SwiftParsedMessage& message, const std::string& offending, const std::string& text,
            const std::string& hint, int line, const std::string& tagNo) {
    ReportParseError(message, offending, 1, text, hint, line, messageNumber_, rowId_, state_, tagNo);
  }

  Context context_;

  // Working state of one call.
  int messageNumber_ = 0;
  int state_ = 0;
  int rowId_ = 0;
  int fieldLineCounter_ = 0;
  bool repetition_ = false;
  bool pendingRepeated_ = false;
  std::string lastTag_;
  std::string lastFieldText_;
  bool anyField_ = false;
  QualifierGroup group_;
  std::array<std::uint32_t, kLevels> open_{};  // open sequence per level, tree::kNone when none

  // What each state row looks up in the rule set, found once per parser (rule
  // sets are shared by the parsers of several threads and never written).
  struct RowCache {
    const DescriptionRow* tagDescription = nullptr;
    DetailRows details;
    std::vector<AttributeLabelEntry> labels;
    // The checks of the row's tag: its date and time subfields and its code
    // lists (null when none).
    std::vector<const FieldDetailRow*> dateTimeRows;
    const std::vector<CodeList>* codeLists = nullptr;
    // Field specs by what described the field (a qualifier or description
    // row, or none).
    std::vector<std::pair<const void*, std::uint32_t>> fieldSpecs;
    // The sequence the row opens, named by its content [0] or, repeated, by
    // its tag [1].
    struct SequenceSpec {
      std::uint32_t spec = 0;
      bool described = false;
      bool made = false;
    };
    std::array<SequenceSpec, 2> sequenceSpecs;
  };
  std::unordered_map<const StateTableRow*, RowCache> rowCache_;
  // A direct-mapped front of rowCache_ by row address: most fields hit here.
  static constexpr std::size_t kRecentRows = 512;
  std::array<std::pair<const StateTableRow*, RowCache*>, kRecentRows> recentRows_{};
  // Per tag slot (two digits and an optional capital letter): -1 not asked
  // yet, 0 no continuation lines, 1 allowed.
  std::vector<signed char> continuation_ = std::vector<signed char>(100 * 27, -1);
  std::vector<std::string_view> lines_;
  std::deque<std::string> ownedLines_;  // lines that held inner carriage returns
  std::vector<Field> fields_;
  std::vector<std::string_view> values_;
};
