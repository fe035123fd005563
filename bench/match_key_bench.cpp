// Match keys of a large message file with the shipped definitions, as a share
// of the time it takes to parse the file.
//
//   match_key_bench [--runs=N] [FILE]
//
// FILE defaults to the generator's 100,000-message mix (made in $TMPDIR when
// missing). The file is parsed on one thread with the compiled SR21 rule
// base (rule files: $QV_RULE_DIR, else the build tree's), all messages kept;
// the first parse is cold, one more is warm. Then every message gets its
// match key (SetMatchKey) from the share folder's MatchRefDefinitions.xml:
// once cold (first searches of each pattern in this process) and N times warm
// (default 5). Once more the keys are computed the way an import does it:
// chunk by chunk as the parse hands each chunk on, timed inside the sink and
// set against that parse's time. Only the key computation is timed; the
// figures of every key pass (hashed after the timing) are checked before any
// figure is printed: for the default input against the pinned reference
// below, for another file against the first pass. The settings profile is a
// fresh temporary folder, removed at the end.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "import/ImportSink.h"
#include "import/SwiftParser.h"
#include "keys/MatchKeyDefinitions.h"

namespace {

// The keys of the default input: every message has one; the total length and
// the hash (type and key of each message in file order) were computed from
// the generated file's text by a separate script (MT103: 20 and 32A; MT940:
// 25 and 28C; MT540: the text after ":SEME//" of 20C), not by this program.
const bench::Figures kReference = {
    {"messages", 100000},
    {"keyed", 100000},
    {"key_bytes", 2119751},
    {"hash", 0x39c08600ff3e3931ULL},
};

// Describes the keys the messages carry.
bench::Figures Describe(const std::vector<SwiftParsedMessage>& messages,
                        const std::vector<std::string>* keys) {
  bench::Hash hash;
  std::uint64_t keyed = 0;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const std::string& key = keys != nullptr ? (*keys)[i] : messages[i].matchKey;
    if (!key.empty()) ++keyed;
    bytes += key.size();
    hash.AddField(messages[i].messageType);
    hash.AddField(key);
  }
  return {{"messages", messages.size()}, {"keyed", keyed}, {"key_bytes", bytes}, {"hash", hash.value()}};
}

// Computes the keys of each chunk as it arrives; times only that.
class KeySink : public ImportSink {
 public:
  explicit KeySink(const keys::MatchKeyDefinitions& definitions) : definitions_(definitions) {}
  Result Consume(SwiftImport&, const ImportChunk& chunk) override {
    keys_.clear();
    keys_.reserve(chunk.messages.size());
    const auto start = bench::Clock::now();
    for (const SwiftParsedMessage& m : chunk.messages) keys_.push_back(definitions_.ComputeMatchKey(m));
    seconds += bench::SecondsSince(start);
    // The hash runs on over the chunks in file order: the same as over the file.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      if (!keys_[i].empty()) ++keyed_;
      bytes_ += keys_[i].size();
      hash_.AddField(chunk.messages[i].messageType);
      hash_.AddField(keys_[i]);
    }
    messages_ += keys_.size();
    return Result::kGoOn;
  }
  bench::Figures Figures() const {
    return {{"messages", messages_}, {"keyed", keyed_}, {"key_bytes", bytes_}, {"hash", hash_.value()}};
  }
  double seconds = 0;

 private:
  const keys::MatchKeyDefinitions& definitions_;
  std::vector<std::string> keys_;
  bench::Hash hash_;
  std::uint64_t messages_ = 0;
  std::uint64_t keyed_ = 0;
  std::uint64_t bytes_ = 0;
};

void UseFreshProfile() {
  std::string profile = platform::TempFolder() + "/match_key_bench_XXXXXX";
  if (mkdtemp(profile.data()) == nullptr) {
    std::perror(profile.c_str());
    std::exit(2);
  }
  static std::string kept;
  kept = profile;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
  });
  setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
  setenv("XDG_DATA_HOME", profile.c_str(), 1);
  const std::string share = platform::ExecutableFolder() + "/../share/quorvale/";
  std::string rules = platform::Env("QV_RULE_DIR");
  if (rules.empty()) rules = share + "rules/";
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", rules);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
  s.SetString("APPLICATION", "MatchRefXmlFile", share + "MatchRefDefinitions.xml");
}

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 5;
  bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;
  UseFreshProfile();
  ParserSettings settings = ParserSettings::Read();
  settings.threads = 1;
  SwiftParser parser(settings);

  bench::Timings parse;
  SwiftImport import;
  for (int run = 0; run < 2; ++run) {
    import = SwiftImport();
    const auto start = bench::Clock::now();
    if (parser.ParseFile(import, input.path) != 0) {
      std::fprintf(stderr, "ParseFile failed\n");
      return 1;
    }
    (run == 0 ? parse.cold : parse.warm.emplace_back()) = bench::SecondsSince(start);
  }

  const auto loadStart = bench::Clock::now();
  keys::MatchKeyDefinitions definitions;
  const std::size_t loaded = definitions.Load();
  const double loadSeconds = bench::SecondsSince(loadStart);
  if (loaded == 0) {
    std::fprintf(stderr, "no match key definitions loaded\n");
    return 1;
  }

  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings keyTimes;
  for (int run = 0; run <= runs; ++run) {
    for (SwiftParsedMessage& m : import.messages) m.matchKey = std::string();
    const auto start = bench::Clock::now();
    for (SwiftParsedMessage& m : import.messages) definitions.SetMatchKey(m);
    const double seconds = bench::SecondsSince(start);
    const bench::Figures got = Describe(import.messages, nullptr);
    const std::string what = run == 0 ? "cold key pass" : "warm key pass " + std::to_string(run);
    if (!check.Check(what.c_str(), got)) return 1;
    (run == 0 ? keyTimes.cold : keyTimes.warm.emplace_back()) = seconds;
  }
  // As an import does it: chunk by chunk, messages not kept.
  KeySink sink(definitions);
  ImportRun streamed;
  streamed.sinks = {&sink};
  streamed.keepMessages = false;
  SwiftImport streamedImport;
  const auto streamStart = bench::Clock::now();
  if (parser.ParseFile(streamedImport, input.path, streamed) != 0) {
    std::fprintf(stderr, "ParseFile with the key sink failed\n");
    return 1;
  }
  const double streamParse = bench::SecondsSince(streamStart) - sink.seconds;
  if (!check.Check("key pass in the sink", sink.Figures())) return 1;

  const double messages = static_cast<double>(import.messages.size());
  std::printf("feeds: %zu parsed messages (1 thread), %zu match key definitions (loaded in %.2f ms)\n",
              import.messages.size(), loaded, loadSeconds * 1e3);
  std::printf("parse: cold %.3f s, warm %.3f s\n", parse.cold, parse.Best());
  std::printf("match keys: cold %.4f s (%.0f messages/s, %.3f us per message)\n", keyTimes.cold,
              messages / keyTimes.cold, keyTimes.cold * 1e6 / messages);
  std::printf(
      "match keys: warm (%zu runs) best %.4f s, median %.4f s (%.0f messages/s, %.3f us per message)\n",
      keyTimes.warm.size(), keyTimes.Best(), keyTimes.Median(), messages / keyTimes.Best(),
      keyTimes.Best() * 1e6 / messages);
  std::printf(
      "share of the parse time: cold %.2f %% (of the cold parse), warm %.2f %% (of the warm parse); target "
      "under 5 %%\n",
      100.0 * keyTimes.cold / parse.cold, 100.0 * keyTimes.Best() / parse.Best());
  std::printf(
      "chunk by chunk in a sink, as an import computes them: %.4f s (%.3f us per message) beside %.3f s of "
      "parsing: %.2f %%\n",
      sink.seconds, sink.seconds * 1e6 / messages, streamParse, 100.0 * sink.seconds / streamParse);
  return 0;
}
