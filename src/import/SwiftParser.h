// SwiftParser: the file parse driver. Takes one message file through the
// whole chain: optional pre-processing plug-in, the block splitter reading the
// file in pieces, the rule set of each message type (loaded on first use,
// kept for the parser's life), the parse of each message, and the import's
// sinks (hold file of rejected messages here; automatic XML file, CSV export
// and database are plugged in by the caller).
//
// Streaming: the file is read in pieces and cut into chunks of kChunkSize
// message numbers. Chunks are parsed on a pool of worker threads (setting
// ParseThreads; 0: one per core; 1: everything on the calling thread) and
// reach the sinks in file order, on the calling thread. A chunk is released
// after its sinks, unless the run keeps the messages in the import. What a
// chunk's parse logs or shows is held back and written when the chunk reaches
// the sinks, so logs, hold file, exports and message numbers are the same for
// any number of threads. Memory is bounded by the chunks in flight (about
// four per worker) plus what the caller keeps.
//
// Creation reads the settings once (ParserSettings), loads the plug-ins and
// the rule base (RuleSetCache; its failures raise SException:
//   "Error in Application Setup: 'PathToRuleFiles' is empty."
//   "Error: Initializing SwiftParser failed.").
//
// ParseFile resets the import's counters, empties its messages and parses the
// file; every error, warning and notice goes to import.logLines. Returns 0, or
// -1 when the file holds no valid message, the pre-processing failed, a
// message type is not supported (the file ends before it; the messages before
// it are kept and went to the sinks) or a sink stopped the import. Messages
// that cannot be split, validated or parsed are counted as rejected, logged
// and go to the hold file; the file goes on. File read failures raise the
// reader's SException.
//
// Not copyable. Call from one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/SplitOptions.h"
#include "import/ImportSink.h"
#include "model/SwiftImport.h"
#include "parser/MessageParser.h"
#include "parser/ParserSettings.h"
#include "parser/PreprocessPlugin.h"
#include "parser/RulePlugins.h"
#include "parser/RuleSetCache.h"

// Counters reported after every chunk (for progress bars and the Import
// View's counters).
struct ParseProgress {
  int processed = 0;          // message numbers handled so far (import.messageCount)
  int rejected = 0;           // of them rejected (import.errorCount)
  std::int64_t bytesRead = 0;  // of the input file
  std::int64_t fileSize = 0;   // of the input file when it was opened (0 unknown)
};

// How a file is run: which sinks get the chunks (besides the hold file), and
// whether the import keeps its messages (the window's Import View does).
struct ImportRun {
  std::vector<ImportSink*> sinks;  // not owned
  bool keepMessages = true;
};

class SwiftParser {
 public:
  static constexpr int kChunkSize = 1000;

  SwiftParser();
  explicit SwiftParser(ParserSettings settings);
  ~SwiftParser();
  SwiftParser(const SwiftParser&) = delete;
  SwiftParser& operator=(const SwiftParser&) = delete;

  // Keeps every message in the import.
  int ParseFile(SwiftImport& import, const std::string& path);
  int ParseFile(SwiftImport& import, const std::string& path, const ImportRun& run);

  // Parses one text block with the rule set of the message's type (loaded
  // when needed); -1 also when the type is not supported. Log lines go to the
  // import. Calling thread.
  int ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                     int messageNumber);

  void SetProgressCallback(std::function<void(const ParseProgress&)> callback) { progress_ = std::move(callback); }

  // The rule set of a type ("MT" + three digits), loaded on first use;
  // nullptr when the rule base does not support the type.
  const RuleSet* FindRuleSet(const std::string& type, const std::string& cancelledType = std::string());

  const RuleBase& Rules() const { return rules_->Rules(); }
  const ParserSettings& Settings() const { return settings_; }
  const PreprocessPlugin& Preprocessor() const { return preprocess_; }
  const RulePlugins& Plugins() const { return rulePlugins_; }
  // Worker threads of a parse (1: none, the calling thread parses).
  int Threads() const { return threads_; }

 private:
  class Run;
  // The file to split: the input, or the pre-processing plug-in's output.
  // Empty when parsing must stop (-1).
  std::string PrepareInput(SwiftImport& import, const std::string& path);
  SplitOptions SplitOptionsForFile() const;

  ParserSettings settings_;
  PreprocessPlugin preprocess_;
  RulePlugins rulePlugins_;
  std::unique_ptr<RuleSetCache> rules_;
  std::unique_ptr<MessageParser> ownParser_;  // for ParseTextBlock
  int threads_ = 1;
  bool preprocessNoticeLogged_ = false;
  std::function<void(const ParseProgress&)> progress_;
};
