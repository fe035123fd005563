#include "parser/MessageParser.h"

#include <cctype>
#include <exception>

namespace {

BlockCheckSettings BlockChecksOf(const ParserSettings& settings) {
  BlockCheckSettings checks;
  checks.check_end_of_line = settings.checkEndOfLine;
  checks.check_valid_chars = settings.checkForValidChars;
  checks.check_block_syntax = settings.checkBlockSyntax;
  return checks;
}

bool ThreeDigits(std::string_view text) {
  return text.size() == 3 && std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::isdigit(static_cast<unsigned char>(text[1])) && std::isdigit(static_cast<unsigned char>(text[2]));
}

}  // namespace

std::string UnvalidatableTypeReason(const SwiftRawMessage& raw) {
  if (!raw.applicationHeaderBlock) {
    return "Application header block missing: the message type is unknown, so the message cannot be validated.";
  }
  const std::string_view header = *raw.applicationHeaderBlock;
  if (header.size() < 4 || (header[3] != 'I' && header[3] != 'O')) {
    return "Application header block does not start with I or O: the message type is unknown, so the message "
           "cannot be validated.";
  }
  if (!ThreeDigits(raw.messageType)) {
    return "Message type '" + raw.messageType + "' is not three digits, so the message cannot be validated.";
  }
  return std::string();
}

std::string UnvalidatableCancelledTypeReason(const std::string& cancelledType) {
  if (cancelledType.empty() || ThreeDigits(std::string_view(cancelledType).substr(2))) return std::string();
  return "Field 11S names no valid message type ('" + cancelledType.substr(2) +
         "'), so the message cannot be validated.";
}

MessageParser::MessageParser(const RuleBase& ruleBase, const ParserSettings& settings, const RulePlugins* plugins)
    : ruleBase_(ruleBase), settings_(settings), plugins_(plugins), blockChecks_(BlockChecksOf(settings)) {}

MessageParser::~MessageParser() = default;

TextBlockParser& MessageParser::TextBlockParserOf(const CachedRuleSet& entry, SwiftImport& import) {
  std::unique_ptr<TextBlockParser>& parser = textBlockParsers_[&entry];
  if (!parser || &parser->import() != &import) {
    parser = std::make_unique<TextBlockParser>(TextBlockParser::Context{
        *entry.rules, entry.type, entry.genericTags, ruleBase_.currencies, settings_, import, buffer_, false});
  }
  return *parser;
}

int MessageParser::ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                                  int messageNumber, const CachedRuleSet& entry) {
  return TextBlockParserOf(entry, import).ParseTextBlock(message, textBlock, messageNumber);
}

void MessageParser::Parse(SwiftImport& into, const SwiftRawMessage& raw, int number, const CachedRuleSet* entry,
                          const std::string& whyNot, const std::shared_ptr<MessageStorage>& storage) {
  const int rejectedBefore = into.errorCount;
  const std::size_t slot = into.messages.size();
  auto begin = [&]() -> SwiftParsedMessage& {
    SwiftParsedMessage& message = into.messages.emplace_back();
    message.importId = into.importId;
    message.messageType = "MT" + raw.messageType;
    if (const std::string* name = ruleBase_.MessageTypeNames.Find(message.messageType)) message.description = *name;
    message.fileOffset = raw.startOffset;
    message.fileLength = raw.length;
    message.number = number;
    message.SetBlockTexts(storage, raw.basicHeaderBlock.value_or(std::string_view()),
                          raw.applicationHeaderBlock.value_or(std::string_view()),
                          raw.userHeaderBlock.value_or(std::string_view()), raw.textBlock.value_or(std::string_view()),
                          raw.trailerBlock.value_or(std::string_view()));
    return message;
  };
  try {
    SwiftParsedMessage& message = begin();
    message.UseBuffers(std::move(treeBuffers_));
    if (entry == nullptr) {
      // Like a block check's error: the message's current error and a log line.
      RecordBlockError(message, into, whyNot, 1, std::string());
    } else if (RunLineEndCheck(message, into, blockChecks_) && message.loadError != 1) {
      TextBlockParserOf(*entry, into).ParseTextBlock(message, message.TextBlockText(), number);
    }
    RunBlockChecks(message, into, number, blockChecks_);
    if (entry != nullptr && plugins_ != nullptr && message.loadError != 1) plugins_->ApplyNetworkRules(message, into);
    treeBuffers_ = message.Freeze();
    if (message.loadError == 1 && into.errorCount == rejectedBefore) ++into.errorCount;
    ++into.messageCount;
    return;
  } catch (const std::exception& e) {
    // SException, a failing rule pattern, ...: the half-built tree goes, the
    // message stays, rejected with the reason.
    into.messages.resize(slot);
    into.errorCount = rejectedBefore;  // the message is counted once, below
    const std::string text = std::string("Error parsing file. ") + e.what();
    try {
      SwiftParsedMessage& message = begin();
      RecordBlockError(message, into, text, 1, std::string());
      message.Freeze();
    } catch (const std::exception&) {
      into.messages.resize(slot);
      into.logLines.push_back(text);
    }
  }
  ++into.messageCount;
  if (into.errorCount == rejectedBefore) ++into.errorCount;
}
