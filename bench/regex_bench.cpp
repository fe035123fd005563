// Pattern search speed: a typical field pattern on a typical first-line value,
// through a kept reference, through the pattern-text cache, with and without
// the JIT.
//
//   regex_bench [--benchmark_... flags]
//
// Before any figure: every variant is checked against the pinned answers
// below (a match with its first group, a miss, the extraction), and the
// program stops with expected and got when one differs. Cold: the first
// compile and search of the pattern in this process, timed once. Warm:
// Google Benchmark, 5 repetitions each (mean, median, min); every timed
// loop's last answer is checked again before the figures are printed, and a
// wrong one fails the program without them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "BenchUtil.h"
#include "base/Regex.h"

namespace {

constexpr std::string_view kPattern = "^:?([0-9]{6})([A-Z]{3})([0-9,]{1,15})$";
constexpr std::string_view kText = "210930EUR1234,56";
constexpr std::string_view kMissText = "210930EUR1234.56";
constexpr std::string_view kGroup1 = "210930";

bool g_wrong = false;

// "match <group 1>" or "no match".
std::string Answer(bool matched, std::string_view group) {
  return matched ? "match " + std::string(group) : "no match";
}

bool Expect(const char* what, const std::string& expected, const std::string& got) {
  if (expected == got) return true;
  std::fprintf(stderr, "MISMATCH %s: expected \"%s\", got \"%s\"\n", what, expected.c_str(), got.c_str());
  g_wrong = true;
  return false;
}

bool Verify(const char* what, const CompiledPattern& pattern) {
  RegexGroup group;
  const bool hit = regex::Search(pattern, kText, &group);
  const bool miss = regex::Search(pattern, kMissText);
  return Expect(what, "match 210930", Answer(hit, group.text)) & Expect(what, "no match", Answer(miss, ""));
}

void SearchKeptPattern(benchmark::State& state, CompiledPattern::Engine engine) {
  const auto pattern = CompiledPattern::Create(kPattern, engine);
  RegexGroup group;
  bool matched = false;
  for (auto _ : state) {
    group = RegexGroup();
    matched = regex::Search(*pattern, kText, &group);
    benchmark::DoNotOptimize(matched);
    benchmark::DoNotOptimize(group);
  }
  if (!Expect("timed search", "match 210930", Answer(matched, group.text)))
    state.SkipWithError("wrong answer");
  state.SetLabel(pattern->jit() ? "jit" : "interpreter");
}

void BM_SearchKeptPatternJit(benchmark::State& state) {
  SearchKeptPattern(state, CompiledPattern::Engine::kJitWhenAvailable);
}
void BM_SearchKeptPatternInterpreter(benchmark::State& state) {
  SearchKeptPattern(state, CompiledPattern::Engine::kInterpreter);
}

void BM_SearchByPatternText(benchmark::State& state) {
  // A pattern held as text (as the rule rows hold it), found in the cache.
  const std::string pattern(kPattern);
  RegexGroup group;
  bool matched = false;
  for (auto _ : state) {
    group = RegexGroup();
    matched = regex::Search(pattern, kText, &group);
    benchmark::DoNotOptimize(matched);
    benchmark::DoNotOptimize(group);
  }
  if (!Expect("timed search by text", "match 210930", Answer(matched, group.text))) {
    state.SkipWithError("wrong answer");
  }
}

void BM_SearchByPatternTextNoMatch(benchmark::State& state) {
  const std::string pattern(kPattern);
  bool matched = true;
  for (auto _ : state) {
    matched = regex::Search(pattern, kMissText);
    benchmark::DoNotOptimize(matched);
  }
  if (!Expect("timed miss", "no match", Answer(matched, ""))) state.SkipWithError("wrong answer");
}

void BM_ExtractByPatternText(benchmark::State& state) {
  const std::string pattern(kPattern);
  std::string_view extracted;
  for (auto _ : state) {
    extracted = regex::Extract(pattern, kText);
    benchmark::DoNotOptimize(extracted);
  }
  if (!Expect("timed extraction", std::string(kGroup1), std::string(extracted)))
    state.SkipWithError("wrong answer");
}

void BM_CacheLookup(benchmark::State& state) {
  const std::string pattern(kPattern);
  const CompiledPattern* first = &regex::Compile(pattern);
  const CompiledPattern* found = nullptr;
  for (auto _ : state) {
    found = &regex::Compile(pattern);
    benchmark::DoNotOptimize(found);
  }
  if (found != first) {
    Expect("timed cache lookup", "the cached pattern", "another pattern");
    state.SkipWithError("wrong answer");
  }
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Holds the figures back until every timed loop's answer was checked.
class HeldReporter : public benchmark::ConsoleReporter {
 public:
  HeldReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override { held_.push_back(runs); }
  void Release() {
    for (const std::vector<Run>& runs : held_) ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::vector<std::vector<Run>> held_;
};

}  // namespace

BENCHMARK(BM_SearchKeptPatternJit)->Repetitions(5)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchKeptPatternInterpreter)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchByPatternText)->Repetitions(5)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchByPatternTextNoMatch)
    ->Repetitions(5)
    ->ComputeStatistics("min", Min)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ExtractByPatternText)->Repetitions(5)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
BENCHMARK(BM_CacheLookup)->Repetitions(5)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::PrintMachine();
  std::printf("feeds: pattern %s on \"%s\" (a match) and \"%s\" (a miss)\n", std::string(kPattern).c_str(),
              std::string(kText).c_str(), std::string(kMissText).c_str());

  // Cold: the first use of the pattern text compiles it (with the JIT) into
  // the cache, then searches.
  const std::string patternText(kPattern);
  RegexGroup group;
  const auto start = bench::Clock::now();
  const bool coldHit = regex::Search(patternText, kText, &group);
  const double cold = bench::SecondsSince(start);
  Expect("cold search", "match 210930", Answer(coldHit, group.text));
  Verify("kept pattern, JIT", *CompiledPattern::Create(kPattern));
  Verify("kept pattern, interpreter",
         *CompiledPattern::Create(kPattern, CompiledPattern::Engine::kInterpreter));
  Verify("pattern text through the cache", regex::Compile(patternText));
  Expect("extraction", std::string(kGroup1), std::string(regex::Extract(patternText, kText)));
  if (g_wrong) {
    std::fprintf(stderr, "wrong search results: no figure is reported\n");
    return 1;
  }
  std::printf("result: every variant gives the pinned answers\n");
  std::printf("cold (first compile and search in this process): %.1f us\n", cold * 1e6);
  std::printf("warm: Google Benchmark below (mean, median, min of 5 repetitions)\n");
  std::fflush(stdout);

  benchmark::AddCustomContext("cpu model", bench::CpuModel());
  HeldReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (g_wrong) {
    std::fprintf(stderr, "a timed loop gave a wrong answer: no figure is reported\n");
    return 1;
  }
  reporter.Release();
  benchmark::Shutdown();
  return 0;
}
