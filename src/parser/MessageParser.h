// MessageParser: the parse of one raw message into a parsed message: header
// values, line-end check, text block state machine with the message type's
// rule set, header and block checks, the network validated rules of the
// plug-in (for a message the checks before accepted), and the packing of the
// finished tree.
//
// One parser per thread: it keeps a text block parser per rule set (bound to
// the import that receives the log lines), the decomposition buffer and the
// tree buffers handed from one message to the next. The rule sets come from a
// RuleSetCache, which may be shared with the parsers of other threads.
//
// Parse never throws for bad input and never drops a message: a message whose
// type cannot be validated, or whose parse raised an exception, is appended
// as a rejected message with its block texts and the error text (the import's
// log lines get it too). The import's counters grow as a message is handled:
// messageCount once, errorCount once when it is rejected.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "blocks/MessageBlockChecks.h"
#include "blocks/SwiftRawMessage.h"
#include "model/MessageStorage.h"
#include "model/SwiftImport.h"
#include "parser/FieldDecomposition.h"
#include "parser/ParserSettings.h"
#include "parser/RulePlugins.h"
#include "parser/RuleSetCache.h"
#include "parser/TextBlockParser.h"

class MessageParser {
 public:
  // `plugins` (may be null) outlives the parser.
  MessageParser(const RuleBase& ruleBase, const ParserSettings& settings, const RulePlugins* plugins = nullptr);
  ~MessageParser();
  MessageParser(const MessageParser&) = delete;
  MessageParser& operator=(const MessageParser&) = delete;

  // Parses a raw message that has a text block into a new message of `into`
  // (its block texts stay in `storage`, which keeps them alive). `entry` is
  // the rule set of its type; nullptr rejects the message with `whyNot`.
  void Parse(SwiftImport& into, const SwiftRawMessage& raw, int number, const CachedRuleSet* entry,
             const std::string& whyNot, const std::shared_ptr<MessageStorage>& storage);

  // The text block parse alone, with the entry's rule set; log lines go to
  // `import`.
  int ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                     int messageNumber, const CachedRuleSet& entry);

 private:
  TextBlockParser& TextBlockParserOf(const CachedRuleSet& entry, SwiftImport& import);

  const RuleBase& ruleBase_;
  const ParserSettings& settings_;
  const RulePlugins* plugins_;
  BlockCheckSettings blockChecks_;
  DecompositionBuffer buffer_;
  std::map<const CachedRuleSet*, std::unique_ptr<TextBlockParser>> textBlockParsers_;
  // Record buffers handed from one message being built to the next.
  std::unique_ptr<tree::TreeBuffers> treeBuffers_;
};

// Why a raw message's type cannot be validated ("" when it can): no usable
// application header, or a type that is not three digits.
std::string UnvalidatableTypeReason(const SwiftRawMessage& raw);
// The same for the type a cancellation message names in field 11S.
std::string UnvalidatableCancelledTypeReason(const std::string& cancelledType);
