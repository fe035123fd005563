// SwiftParser: the parse driver. Takes one message file through the whole
// chain: optional pre-processing plug-in, block splitter, rule set of each
// message type (loaded on first use, kept for the parser's life), line-end
// check, text block state machine, character set and header checks, then the
// import-level outputs: hold file of rejected messages, automatic XML
// conversion and, in batch runs, the chunked database writes.
//
// Creation reads the settings once (ParserSettings::Read), loads the
// pre-processing plug-in and the rule plug-ins, the message type names, the
// currencies (when CheckCurrencyCodes is "1"), the user's extra definitions
// and the rule set of MT101. Failures raise SException:
//   "Error in Application Setup: 'PathToRuleFiles' is empty."
//   "Error: Initializing SwiftParser failed."   (MT101 not available)
// and the rule loader's own texts when a rule file cannot be read.
//
// ParseFile(import, path) empties the import's messages, resets its counters
// and parses the file into it; every error, warning and notice goes to
// import.logLines. Returns 0, or -1 when the splitter found no valid message,
// the pre-processing failed, a message type is not supported (the messages
// before it stay in the import) or a chunk write failed. A failure inside one
// message ("Error parsing file. %s") rejects that message and the file goes
// on. File read failures raise the splitter's SException.
//
// Rule sources: the rule files of PathToRuleFiles. Cancellation types
// (MT192 ... MT992) get a rule set per cancelled type, cached under
// "MT192+MT103" and so on, because the cancelled type's states are part of it.
//
// Owns its rule base, plug-ins and scratch buffers; not copyable. One thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/MessageBlockChecks.h"
#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"
#include "parser/FieldDecomposition.h"
#include "parser/ParserSettings.h"
#include "parser/PreprocessPlugin.h"
#include "parser/RulePlugins.h"
#include "parser/TextBlockParser.h"
#include "model/SwiftImport.h"
#include "rules/FileFormatLoader.h"
#include "rules/RuleBase.h"

// Counters reported after every message (for progress bars and the Import
// View's counters).
struct ParseProgress {
  int processed = 0;    // raw messages handled so far (import.messageCount)
  int rejected = 0;     // of them rejected (import.errorCount)
  int rawMessages = 0;  // raw messages the splitter found in the file
};

// The chunked database write of batch runs. WriteChunk gets the import whose
// messages were parsed since the previous call (every kChunkSize messages,
// and once more with final = true after the last one); it may clear them
// (SwiftImport::ClearMessages). Returning false stops ParseFile with -1.
class ImportChunkWriter {
 public:
  virtual ~ImportChunkWriter() = default;
  virtual bool WriteChunk(SwiftImport& import, bool final) = 0;
};

class SwiftParser {
 public:
  static constexpr int kChunkSize = 1000;

  SwiftParser();
  explicit SwiftParser(ParserSettings settings);
  ~SwiftParser();
  SwiftParser(const SwiftParser&) = delete;
  SwiftParser& operator=(const SwiftParser&) = delete;

  int ParseFile(SwiftImport& import, const std::string& path);

  // Parses one text block with the rule set of the type (loaded when needed);
  // -1 also when the type is not supported. Log lines go to the import.
  int ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                     int messageNumber);

  void SetProgressCallback(std::function<void(const ParseProgress&)> callback) { progress_ = std::move(callback); }
  // Not owned; nullptr switches the chunked writes off.
  void SetChunkWriter(ImportChunkWriter* writer) { chunkWriter_ = writer; }

  // The rule set of a type ("MT" + three digits), loaded on first use;
  // nullptr when the rule base does not support the type.
  const RuleSet* FindRuleSet(const std::string& type, const std::string& cancelledType = std::string());

  const RuleBase& Rules() const { return ruleBase_; }
  const ParserSettings& Settings() const { return settings_; }
  const PreprocessPlugin& Preprocessor() const { return preprocess_; }
  const RulePlugins& Plugins() const { return rulePlugins_; }

 private:
  struct CachedRuleSet {
    RuleSet* rules = nullptr;
    std::string type;
    std::vector<std::string> genericTags;
    std::unique_ptr<TextBlockParser> textBlockParser;
  };

  // nullptr when the type is not supported.
  CachedRuleSet* Entry(const std::string& type, const std::string& cancelledType, SwiftImport* import);
  TextBlockParser& TextBlockParserOf(CachedRuleSet& entry, SwiftImport& import);
  // Reads the file (through the plug-in when loaded); -1 when parsing must stop.
  int ReadInput(SwiftImport& import, const std::string& path, const SplitOptions& options,
                SwiftRawMessageList& list);
  // Parses the raw message with the entry's rule set into a new message of the
  // import, whose block texts stay in `storage`.
  void ParseMessage(SwiftImport& import, const SwiftRawMessage& raw, int number, CachedRuleSet& entry,
                    const std::shared_ptr<MessageStorage>& storage);
  // Appends the rejected messages from index `from` on to the hold file.
  void WriteHoldFile(SwiftImport& import, const std::string& path, std::size_t from);
  void Report(const SwiftImport& import, int rawMessages);

  ParserSettings settings_;
  BlockCheckSettings blockChecks_;
  FileFormatLoader loader_;
  RuleBase ruleBase_;
  std::map<std::string, CachedRuleSet, std::less<>> cache_;
  PreprocessPlugin preprocess_;
  RulePlugins rulePlugins_;
  DecompositionBuffer buffer_;
  // Record buffers handed from one message being built to the next.
  std::unique_ptr<tree::TreeBuffers> treeBuffers_;
  bool preprocessNoticeLogged_ = false;
  std::function<void(const ParseProgress&)> progress_;
  ImportChunkWriter* chunkWriter_ = nullptr;
};
