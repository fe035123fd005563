#include "import/SwiftParser.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "base/AppLog.h"
#include "base/MessageBox.h"
#include "base/OutputCapture.h"
#include "base/PageMemory.h"
#include "base/SException.h"
#include "base/TempFiles.h"
#include "blocks/BlockParser.h"
#include "import/HoldFileSink.h"
#include "blocks/MessageFileReader.h"
#include "rules/RuleSet.h"

namespace {

std::string Formatted(const char* format, const std::string& a, const std::string& b = std::string()) {
  std::string text(format);
  for (const std::string* value : {&a, &b}) {
    const auto at = text.find("%s");
    if (at == std::string::npos) break;
    text.replace(at, 2, *value);
  }
  return text;
}

// The input's own name: what follows its last "/" or "\".
std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int DefaultThreads(int setting) {
  if (setting > 0) return std::min(setting, 256);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(std::min(cores, 256u));
}

std::int64_t FileSizeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_size) : 0;
}

// The raw text of a message that is not parsed, for the hold file.
std::string RawTextOf(const SwiftRawMessage& raw) {
  if (raw.broken) return std::string(raw.pieceText);
  std::string text;
  for (const auto* block : {&raw.basicHeaderBlock, &raw.applicationHeaderBlock, &raw.userHeaderBlock,
                            &raw.textBlock, &raw.trailerBlock}) {
    if (*block) text.append(**block);
  }
  return text;
}

// The start of a piece of text for a log line: one line, at most 40 bytes.
std::string FirstCharacters(std::string_view text) {
  std::string shown(text.substr(0, 40));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return shown;
}

// Keeps the raw message lists of a chunk alive as long as its messages.
struct RawLists {
  std::vector<std::shared_ptr<SwiftRawMessageList>> lists;
};

}  // namespace

// One parse of one file: the reader, the chunks in flight and the workers.
class SwiftParser::Run {
 public:
  Run(SwiftParser& parser, SwiftImport& import, const ImportRun& run, MessageFileReader& source,
      std::int64_t fileSize)
      : parser_(parser), import_(import), run_(run), source_(source), fileSize_(fileSize) {}

  // 0, or -1 when a chunk ended the file or a sink stopped the import.
  int Go();

 private:
  struct Job {
    ImportChunk chunk;
    std::vector<const SwiftRawMessage*> records;
    std::shared_ptr<RawLists> lists = std::make_shared<RawLists>();
    std::vector<const CachedRuleSet*> entries;
    std::vector<std::string> whyNot;
    std::size_t stopAt = static_cast<std::size_t>(-1);
    bool done = false;
  };
  struct Worker {
    Worker(const RuleBase& rules, const ParserSettings& settings, const RulePlugins* plugins)
        : parser(rules, settings, plugins) {}
    MessageParser parser;
    SwiftImport scratch;  // collects a chunk's messages, log lines and counters
  };

  std::unique_ptr<Job> MakeJob();
  void Resolve(Job& job);
  void Execute(Worker& worker, Job& job);
  void ParseRecords(Worker& worker, Job& job, const std::shared_ptr<MessageStorage>& storage);
  // false when the import must end here.
  bool Consume(Job& job);
  void WorkerLoop(Worker& worker);

  SwiftParser& parser_;
  SwiftImport& import_;
  const ImportRun& run_;
  MessageFileReader& source_;
  std::int64_t fileSize_;
  std::deque<std::pair<std::shared_ptr<SwiftRawMessageList>, const SwiftRawMessage*>> pending_;
  // Rule sets found so far, by type and cancelled type: most messages find
  // theirs here without the cache's lock.
  std::map<std::pair<std::string, std::string>, const CachedRuleSet*> resolved_;
  bool sourceDone_ = false;
  int nextNumber_ = 1;

  std::vector<std::unique_ptr<Worker>> workers_;
  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
  std::deque<Job*> queue_;
  bool closing_ = false;
};

std::unique_ptr<SwiftParser::Run::Job> SwiftParser::Run::MakeJob() {
  while (pending_.size() < static_cast<std::size_t>(kChunkSize) && !sourceDone_) {
    auto list = std::make_shared<SwiftRawMessageList>();
    const bool more = source_.Next(*list, kChunkSize - static_cast<int>(pending_.size()));
    for (const SwiftRawMessage& raw : *list) pending_.emplace_back(list, &raw);
    if (!more) sourceDone_ = true;
  }
  if (pending_.empty()) return nullptr;
  auto job = std::make_unique<Job>();
  const std::size_t count = std::min(pending_.size(), static_cast<std::size_t>(kChunkSize));
  job->records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& [list, raw] = pending_.front();
    if (job->lists->lists.empty() || job->lists->lists.back() != list) job->lists->lists.push_back(list);
    job->records.push_back(raw);
    pending_.pop_front();
  }
  job->chunk.firstNumber = nextNumber_;
  job->chunk.numbers = static_cast<int>(count);
  nextNumber_ += static_cast<int>(count);
  Resolve(*job);
  return job;
}

// The rule sets of the chunk's messages, found (and loaded) here, on the
// reading thread, in file order; what loading logs belongs to the chunk.
void SwiftParser::Run::Resolve(Job& job) {
  outputcapture::Scope capture(&job.chunk.output);
  RuleSetCache& cache = *parser_.rules_;
  job.entries.assign(job.records.size(), nullptr);
  job.whyNot.assign(job.records.size(), std::string());
  for (std::size_t i = 0; i < job.records.size(); ++i) {
    const SwiftRawMessage& raw = *job.records[i];
    if (raw.broken || !raw.textBlock) continue;
    std::string& whyNot = job.whyNot[i];
    whyNot = UnvalidatableTypeReason(raw);
    if (!whyNot.empty()) continue;
    const std::string type = "MT" + raw.messageType;
    const std::string cancelled = IsCancellationType(type) ? CancelledTypeOf(*raw.textBlock) : std::string();
    whyNot = UnvalidatableCancelledTypeReason(cancelled);
    if (!whyNot.empty()) continue;
    if (auto known = resolved_.find({type, cancelled}); known != resolved_.end()) {
      job.entries[i] = known->second;
      continue;
    }
    try {
      job.entries[i] = cache.Find(type, cancelled);
      if (job.entries[i] != nullptr) resolved_.emplace(std::make_pair(type, cancelled), job.entries[i]);
      if (job.entries[i] == nullptr && !cancelled.empty() && cache.Find(type, std::string()) != nullptr) {
        whyNot = "Field 11S names message type " + cancelled +
                 ", which the rule base does not support, so the message cannot be validated.";
        continue;
      }
    } catch (const SException& e) {
      whyNot = std::string("Error parsing file. ") + e.what();
      continue;
    }
    if (job.entries[i] == nullptr) {
      job.stopAt = i;
      break;
    }
  }
}

void SwiftParser::Run::Execute(Worker& worker, Job& job) {
  outputcapture::Scope capture(&job.chunk.output);
  SwiftImport& scratch = worker.scratch;
  scratch.importId = import_.importId;
  scratch.messages.clear();
  scratch.logLines.clear();
  scratch.messageCount = 0;
  scratch.errorCount = 0;
  auto storage = std::make_shared<MessageStorage>();
  storage->textsOwner = job.lists;
  try {
    scratch.messages.reserve(job.records.size());
    ParseRecords(worker, job, storage);
  } catch (const std::exception& e) {
    // Whatever failed outside a single message (memory): the chunk's
    // remaining messages are rejected with the reason, the process goes on.
    const std::string text = std::string("Error parsing file. ") + e.what();
    const int parsed = scratch.messageCount;
    for (std::size_t i = static_cast<std::size_t>(parsed); i < job.records.size() && i < job.stopAt; ++i) {
      scratch.logLines.push_back(text);
      ++scratch.messageCount;
      ++scratch.errorCount;
      try {
        job.chunk.held.push_back({job.chunk.firstNumber + static_cast<int>(i), RawTextOf(*job.records[i])});
      } catch (const std::exception&) {
      }
    }
  }
  job.chunk.messages = std::move(scratch.messages);
  scratch.messages = {};
  job.chunk.logLines = std::move(scratch.logLines);
  scratch.logLines = {};
  job.chunk.processed = scratch.messageCount;
  job.chunk.rejected = scratch.errorCount;
}

void SwiftParser::Run::ParseRecords(Worker& worker, Job& job, const std::shared_ptr<MessageStorage>& storage) {
  SwiftImport& scratch = worker.scratch;
  for (std::size_t i = 0; i < job.records.size(); ++i) {
    const SwiftRawMessage& raw = *job.records[i];
    const int number = job.chunk.firstNumber + static_cast<int>(i);
    if (i == job.stopAt) {
      const std::string first = Formatted("The loaded rule file das not support SWIFT messages of type %s.",
                                          "MT" + raw.messageType);
      const std::string second = "Please reference the help file for supported types.";
      scratch.logLines.push_back(first);
      scratch.logLines.push_back(second);
      ShowMessage(first + "\n" + second, msgbox::kIconWarning);
      job.chunk.stop = true;
      job.chunk.numbers = static_cast<int>(i);
      return;
    }
    if (raw.broken) {
      char text[160];
      std::snprintf(text, sizeof text, "Message %d at byte %lld is not a complete SWIFT message (", number,
                    static_cast<long long>(raw.pieceOffset));
      scratch.logLines.push_back(std::string(text) + raw.brokenReason + ") and was not parsed: " +
                                 FirstCharacters(raw.pieceText));
      job.chunk.held.push_back({number, std::string(raw.pieceText)});
      ++scratch.messageCount;
      ++scratch.errorCount;
      continue;
    }
    if (!raw.textBlock) {
      char text[96];
      std::snprintf(text, sizeof text, "SWIFT Text Block in Message %d is missing", number);
      scratch.logLines.emplace_back(text);
      job.chunk.held.push_back({number, RawTextOf(raw)});
      ++scratch.messageCount;
      ++scratch.errorCount;
      continue;
    }
    worker.parser.Parse(scratch, raw, number, job.entries[i], job.whyNot[i], storage);
  }
}

bool SwiftParser::Run::Consume(Job& job) {
  ImportChunk& chunk = job.chunk;
  outputcapture::Replay(chunk.output);
  for (std::string& line : chunk.logLines) import_.logLines.push_back(std::move(line));
  chunk.logLines.clear();
  import_.messageCount += chunk.processed;
  import_.errorCount += chunk.rejected;
  bool goOn = !chunk.stop;
  for (ImportSink* sink : run_.sinks) {
    if (sink->Consume(import_, chunk) == ImportSink::Result::kStopImport) goOn = false;
  }
  if (run_.keepMessages) {
    std::vector<SwiftParsedMessage>& kept = import_.messages;
    if (kept.capacity() < kept.size() + chunk.messages.size()) {
      // Doubling, so a large import moves each message a few times at most.
      kept.reserve(std::max(kept.size() + chunk.messages.size(), 2 * kept.capacity()));
      pagememory::AdviseHugePages(kept.data(), kept.capacity() * sizeof(SwiftParsedMessage));
    }
    for (SwiftParsedMessage& m : chunk.messages) kept.push_back(std::move(m));
  }
  if (parser_.progress_) {
    parser_.progress_(ParseProgress{import_.messageCount, import_.errorCount, source_.BytesRead(), fileSize_});
  }
  return goOn;
}

void SwiftParser::Run::WorkerLoop(Worker& worker) {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workReady_.wait(lock, [&] { return closing_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = queue_.front();
      queue_.pop_front();
    }
    Execute(worker, *job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->done = true;
    }
    jobDone_.notify_all();
  }
}

int SwiftParser::Run::Go() {
  const int threads = parser_.threads_;
  for (int i = 0; i < threads; ++i) workers_.push_back(std::make_unique<Worker>(parser_.Rules(), parser_.settings_, &parser_.Plugins()));
  std::vector<std::thread> pool;
  std::deque<std::unique_ptr<Job>> inflight;
  auto stopPool = [&] {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closing_ = true;
    }
    workReady_.notify_all();
    for (std::thread& t : pool) t.join();
    pool.clear();
  };
  int result = 0;
  try {
    if (threads > 1) {
      for (int i = 0; i < threads; ++i) pool.emplace_back([this, i] { WorkerLoop(*workers_[static_cast<std::size_t>(i)]); });
    }
    // About two chunks per worker are parsed ahead of the sinks.
    const std::size_t ahead = threads > 1 ? static_cast<std::size_t>(2 * threads + 1) : 1;
    bool reading = true;
    for (;;) {
      while (reading && inflight.size() < ahead) {
        std::unique_ptr<Job> job = MakeJob();
        if (!job) {
          reading = false;
          break;
        }
        if (job->stopAt != static_cast<std::size_t>(-1)) reading = false;
        Job* raw = job.get();
        inflight.push_back(std::move(job));
        if (threads > 1) {
          {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(raw);
          }
          workReady_.notify_one();
        } else {
          Execute(*workers_.front(), *raw);
          raw->done = true;
        }
      }
      if (inflight.empty()) break;
      Job& front = *inflight.front();
      {
        std::unique_lock<std::mutex> lock(mutex_);
        jobDone_.wait(lock, [&] { return front.done; });
      }
      if (!Consume(front)) {
        result = -1;
        break;
      }
      inflight.pop_front();
    }
  } catch (...) {
    stopPool();
    throw;
  }
  stopPool();
  return result;
}

SwiftParser::SwiftParser() : SwiftParser(ParserSettings::Read()) {}

SwiftParser::SwiftParser(ParserSettings settings) : settings_(std::move(settings)) {
  preprocess_ = PreprocessPlugin(settings_.installDirectory, settings_.preProcessingDll);
  rulePlugins_ = RulePlugins(settings_);
  rules_ = std::make_unique<RuleSetCache>(settings_);
  ownParser_ = std::make_unique<MessageParser>(rules_->Rules(), settings_, &rulePlugins_);
  threads_ = DefaultThreads(settings_.threads);
}

SwiftParser::~SwiftParser() = default;

const RuleSet* SwiftParser::FindRuleSet(const std::string& type, const std::string& cancelledType) {
  const CachedRuleSet* entry = rules_->Find(type, cancelledType);
  return entry == nullptr ? nullptr : entry->rules;
}

int SwiftParser::ParseTextBlock(SwiftImport& import, SwiftParsedMessage& message, std::string_view textBlock,
                                int messageNumber) {
  const std::string type = message.messageType;
  const std::string cancelled = IsCancellationType(type) ? CancelledTypeOf(textBlock) : std::string();
  const CachedRuleSet* entry = rules_->Find(type, cancelled);
  if (entry == nullptr) return -1;
  return ownParser_->ParseTextBlock(import, message, textBlock, messageNumber, *entry);
}

SplitOptions SwiftParser::SplitOptionsForFile() const {
  SplitOptions options = SplitOptions::FromSettings();
  options.replace = settings_.replaceActive;
  options.replace_this = settings_.replaceActive ? settings_.replaceThis : std::string();
  options.replace_by = settings_.replaceActive ? settings_.replaceBy : std::string();
  options.max_messages = settings_.useMaxLimit ? settings_.maxMessageLimit : 0;
  if (settings_.batchMode && !settings_.batchFilter.empty()) {
    options.type_filter = SplitOptions::ParseTypeFilter(settings_.batchFilter);
  }
  return options;
}

std::string SwiftParser::PrepareInput(SwiftImport& import, const std::string& path) {
  if (!preprocess_.Loaded()) return path;
  const std::string temp = tempfiles::MakeTempFile("SwiftFile_");
  if (temp.empty()) THROW_SEXCEPTION("Cannot create a unique name for temporary file.");
  // Registered at once, so a failed run leaves nothing behind either.
  tempfiles::Register(temp);
  const PreprocessPlugin::Function function = preprocess_.Lookup();
  const std::string& library = preprocess_.LibraryName();
  if (function == nullptr) {
    ShowMessage(Formatted("Error in function 'SwiftMessagePreprocessing()' from %s. %s", library,
                          "Function not found."),
                msgbox::kIconWarning);
    return std::string();
  }
  char message[PreprocessPlugin::kMessageBufferSize] = {};
  bool ok = false;
  try {
    ok = function(path.c_str(), temp.c_str(), message);
  } catch (...) {
    const std::string text = Formatted("Exception in DLL %s.", settings_.preProcessingDll);
    import.logLines.push_back(text);
    ShowMessage(text, msgbox::kIconWarning);
    return std::string();
  }
  message[sizeof message - 1] = '\0';
  if (!ok) {
    ShowMessage(Formatted("Error in function 'SwiftMessagePreprocessing()' from %s. %s", library, message),
                msgbox::kIconWarning);
    return std::string();
  }
  if (!preprocessNoticeLogged_) {
    preprocessNoticeLogged_ = true;
    import.logLines.push_back(Formatted("Used %s to genrate pre-processed input file.", library));
    if (message[0] != '\0') import.logLines.emplace_back(message);
  }
  return temp;
}

int SwiftParser::ParseFile(SwiftImport& import, const std::string& path) { return ParseFile(import, path, ImportRun{}); }

int SwiftParser::ParseFile(SwiftImport& import, const std::string& path, const ImportRun& run) {
  import.messageCount = 0;
  import.errorCount = 0;
  import.ClearMessages();

  const std::string input = PrepareInput(import, path);
  if (input.empty()) return -1;
  const SplitOptions options = SplitOptionsForFile();
  MessageFileReader source(options);
  source.Open(input);

  const std::string holdPath = settings_.batchMode && !settings_.batchHoldPath.empty()
                                   ? settings_.batchHoldPath
                                   : settings_.holdFilePath + "/" + FileNameOf(path) + "_hold";
  std::unique_ptr<HoldFileSink> hold;
  ImportRun withHold = run;
  if (settings_.holdCopy) {
    hold = std::make_unique<HoldFileSink>(settings_.holdFilePath, holdPath);
    withHold.sinks.insert(withHold.sinks.begin(), hold.get());
  }
  for (ImportSink* sink : withHold.sinks) sink->Begin(import, path);
  int result = 0;
  try {
    Run parse(*this, import, withHold, source, FileSizeOf(input));
    result = parse.Go();
    if (result == 0 && source.status() == BlockSplitter::Status::kNoValidMessage) {
      ShowMessage(BlockParser::kNoValidMessageText, msgbox::kIconWarning);
      result = -1;
    }
  } catch (...) {
    for (ImportSink* sink : withHold.sinks) sink->Finish(import, false);
    throw;
  }
  for (ImportSink* sink : withHold.sinks) sink->Finish(import, result == 0);
  return result;
}
