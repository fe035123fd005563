// Full parse of a large message file with the compiled SR21 rule base:
// splitting, header checks, text block state machine, field formats,
// qualifiers and attribute decomposition of every field, all messages kept
// in the import. Reports messages/s and peak memory for each worker thread
// count, and the speed-up of the later counts over the first.
//
//   parse_bench [--threads=1,2] [--runs=N] [FILE]
//
// FILE defaults to the generator's 100,000-message mix (made in $TMPDIR when
// missing). Each thread count (ParserSettings::threads; 0 is one worker per
// core) runs in a fresh process of its own, so that its first parse is cold
// (rule sets loaded on first use, memory touched the first time) and its
// peak memory is its own; N further parses (default 3) are the warm runs.
// Every parse is checked before any figure is printed: for the default input
// against the pinned reference below, for another file against the first
// parse. Rule files: $QV_RULE_DIR, else the build tree's compiled rule base.
// The settings profile is a fresh temporary folder (XDG_CONFIG_HOME), removed
// at the end. QV_NETWORK_RULES=1 switches the network validated rules
// plug-in on.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "BenchProfile.h"
#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "import/SwiftParser.h"

namespace {

// The default input, parsed: message and type counts, rejections, the items
// (sequences and fields), lines and attributes of all trees, log lines, and
// a hash of every message's number, type, verdict, error text and tree
// (tags, levels, sequence names, qualifiers, line values, attribute numbers,
// types and values) in file order. The sequence, field and line counts follow
// from the generator by hand: per MT103 9 fields on 13 lines; per MT540 6
// sequences, 22 fields on 23 lines; per MT940 6 fields and, for each of its
// 99,728 statement lines in all, a sequence of two fields, a line each. The
// attribute count and the hash are those of the parse before the streaming
// import (commit f414aba) and after it, which agree.
const bench::Figures kReference = {
    {"messages", 100000},      {"parsed", 100000},     {"rejected", 0},        {"MT103", 33334},
    {"MT940", 33333},          {"MT540", 33333},       {"items", 1732512},     {"sequences", 299726},
    {"fields", 1432786},       {"lines", 1599455},     {"attributes", 2931152}, {"log_lines", 0},
    {"hash", 0x4d83f85b35609169ULL},
};

struct Tally {
  std::uint64_t items = 0;
  std::uint64_t sequences = 0;
  std::uint64_t fields = 0;
  std::uint64_t lines = 0;
  std::uint64_t attributes = 0;
  bench::Hash hash;
};

void Walk(const ItemRange& items, Tally& t) {
  for (const MessageItem& item : items) {
    ++t.items;
    t.hash.AddField(item.tag());
    t.hash.AddNumber(item.level());
    if (const auto sequence = item.AsSequence()) {
      ++t.sequences;
      t.hash.AddField(sequence->name());
      t.hash.Add("(");
      Walk(sequence->children(), t);
      t.hash.Add(")");
    } else if (const auto field = item.AsField()) {
      ++t.fields;
      t.hash.AddField(field->qualifier());
      for (const FieldLine& line : field->lines()) {
        ++t.lines;
        t.hash.AddField(line.value());
        for (const LineAttribute& attribute : line.attributes()) {
          ++t.attributes;
          t.hash.AddNumber(attribute.number());
          t.hash.AddNumber(attribute.dataType());
          t.hash.AddField(attribute.value());
        }
      }
    }
  }
}

bench::Figures Describe(const SwiftImport& import) {
  std::uint64_t types[3] = {0, 0, 0};
  Tally t;
  for (const SwiftParsedMessage& m : import.messages) {
    if (m.messageType == "MT103") ++types[0];
    if (m.messageType == "MT940") ++types[1];
    if (m.messageType == "MT540") ++types[2];
    t.hash.AddNumber(m.number);
    t.hash.AddField(m.messageType);
    t.hash.AddNumber(m.loadError);
    t.hash.AddField(m.errorText);
    Walk(m.items(), t);
  }
  return {{"messages", import.messages.size()},
          {"parsed", static_cast<std::uint64_t>(import.messageCount)},
          {"rejected", static_cast<std::uint64_t>(import.errorCount)},
          {"MT103", types[0]},
          {"MT940", types[1]},
          {"MT540", types[2]},
          {"items", t.items},
          {"sequences", t.sequences},
          {"fields", t.fields},
          {"lines", t.lines},
          {"attributes", t.attributes},
          {"log_lines", import.logLines.size()},
          {"hash", t.hash.value()}};
}

std::vector<int> ThreadCounts(const char* list) {
  std::vector<int> counts;
  std::string text = list != nullptr ? list : "1,2";
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (!item.empty()) counts.push_back(std::atoi(item.c_str()));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return counts;
}

void UseShippedRules() {
  bench::UseShippedRules("parse_bench");
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("PARSER", "CheckCurrencyCodes", "1");
  s.SetString("PARSER", "CheckDecimalPlaces", "1");
  s.SetString("PARSER", "CheckLengthOfNumberFields", "1");
  s.SetString("PARSER", "CheckForValidChars", "1");
  s.SetString("PARSER", "CheckBlockSyntax", "1");
  // QV_NETWORK_RULES=1: the network validated rules plug-in of the share
  // folder is on, for comparing the figures with and without it.
  if (platform::Env("QV_NETWORK_RULES") == "1") {
    s.SetString("APPLICATION", "InstallDirectory", platform::ExecutableFolder() + "/../share/quorvale/");
    s.SetString("PARSER", "Corvatines", "1");
  }
}

// Measures one thread count in this process; the last line is the RESULT
// line the parent reads.
int Measure(const bench::Input& input, int threads, int runs) {
  UseShippedRules();
  ParserSettings settings = ParserSettings::Read();
  settings.threads = threads;
  const long rssBefore = bench::PeakRssKb();
  const auto made = bench::Clock::now();
  SwiftParser parser(settings);
  const double construction = bench::SecondsSince(made);

  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings wall;
  bench::Timings cpu;
  long peakKb = 0;
  int messages = 0;
  for (int run = 0; run <= runs; ++run) {
    SwiftImport import;
    const double cpuStart = bench::CpuSeconds();
    const auto start = bench::Clock::now();
    const int result = parser.ParseFile(import, input.path);
    const double seconds = bench::SecondsSince(start);
    const double cpuSeconds = bench::CpuSeconds() - cpuStart;
    if (run == 0) peakKb = bench::PeakRssKb();
    if (result != 0) {
      std::fprintf(stderr, "ParseFile returned %d\n", result);
      for (std::size_t i = 0; i < import.logLines.size() && i < 12; ++i) {
        std::fprintf(stderr, "  %s\n", import.logLines[i].c_str());
      }
      return 1;
    }
    const std::string what =
        std::to_string(threads) + " threads, " + (run == 0 ? "cold run" : "warm run " + std::to_string(run));
    if (!check.Check(what.c_str(), Describe(import))) return 1;
    messages = import.messageCount;
    if (run == 0) {
      wall.cold = seconds;
      cpu.cold = cpuSeconds;
    } else {
      wall.warm.push_back(seconds);
      cpu.warm.push_back(cpuSeconds);
    }
  }
  std::printf("threads=%d: parser made in %.1f ms\n", threads, construction * 1e3);
  std::printf("threads=%d: cold (first parse in this process): %.3f s, %.0f messages/s (cpu %.3f s)\n",
              threads, wall.cold, messages / wall.cold, cpu.cold);
  if (!wall.warm.empty()) {
    std::printf(
        "threads=%d: warm (%zu runs): best %.3f s, %.0f messages/s (%.2f us per message); median %.3f s, "
        "%.0f messages/s (cpu best %.3f s)\n",
        threads, wall.warm.size(), wall.Best(), messages / wall.Best(), wall.Best() * 1e6 / messages,
        wall.Median(), messages / wall.Median(), cpu.Best());
  }
  std::printf(
      "threads=%d: peak RSS %.1f MB after the cold run with %d messages held (%.1f MB before the parser)\n",
      threads, peakKb / 1024.0, messages, rssBefore / 1024.0);
  std::printf("RESULT %d %.9f %.9f %.9f %d %ld\n", threads, wall.cold, wall.Best(), wall.Median(), messages,
              peakKb);
  return 0;
}

struct ChildResult {
  int threads = 0;
  double cold = 0;
  double best = 0;
  double median = 0;
  int messages = 0;
  long peakKb = 0;
};

std::string SelfPath() {
  std::string path(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  path.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 3;
  const std::vector<int> threadCounts = ThreadCounts(bench::Option(argc, argv, "threads"));
  const bool child = bench::Option(argc, argv, "child") != nullptr;
  if (threadCounts.empty()) {
    std::fprintf(stderr, "usage: %s [--threads=1,2] [--runs=N] [FILE]\n", argv[0]);
    return 2;
  }
  if (!child) bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;
  if (child) return Measure(input, threadCounts.front(), runs);

  std::printf(
      "feeds: the whole file to SwiftParser::ParseFile (currency, decimal place, number length, character "
      "set and block syntax checks on), all messages kept; %d warm runs per thread count\n",
      runs);
  std::fflush(stdout);
  std::vector<ChildResult> results;
  for (const int threads : threadCounts) {
    std::string command = "'";
    command += SelfPath();
    command += "' --child=1 --threads=" + std::to_string(threads) + " --runs=" + std::to_string(runs) + " '";
    command += input.path + "'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
      std::perror("popen");
      return 2;
    }
    ChildResult r;
    char line[4096];
    bool haveResult = false;
    while (std::fgets(line, sizeof line, out) != nullptr) {
      if (std::sscanf(line, "RESULT %d %lf %lf %lf %d %ld", &r.threads, &r.cold, &r.best, &r.median,
                      &r.messages, &r.peakKb) == 6) {
        haveResult = true;
        continue;
      }
      if (std::string_view(line).rfind("input: ", 0) == 0) continue;  // said once above
      std::fputs(line, stdout);
    }
    const int status = pclose(out);
    if (status != 0 || !haveResult) {
      std::fprintf(stderr, "the run with %d threads failed (status %d): no figures\n", threads, status);
      return 1;
    }
    results.push_back(r);
  }
  if (results.size() > 1) {
    const ChildResult& base = results.front();
    for (std::size_t i = 1; i < results.size(); ++i) {
      const ChildResult& r = results[i];
      std::printf("speed-up %d threads over %d: warm median %.0f vs %.0f messages/s = %.2f x; cold %.2f x\n",
                  r.threads, base.threads, r.messages / r.median, base.messages / base.median,
                  base.median / r.median, base.cold / r.cold);
    }
  }
  return 0;
}
