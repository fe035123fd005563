// Pattern search speed: a typical field pattern on a typical first-line value,
// through a kept reference, through the pattern-text cache, with and without
// the JIT. Every variant checks its result once before it is timed.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "base/Regex.h"

namespace {

constexpr std::string_view kPattern = "^:?([0-9]{6})([A-Z]{3})([0-9,]{1,15})$";
constexpr std::string_view kText = "210930EUR1234,56";
constexpr std::string_view kMissText = "210930EUR1234.56";
constexpr std::string_view kGroup1 = "210930";

bool Verify(benchmark::State& state, const CompiledPattern& pattern) {
  RegexGroup group;
  if (!regex::Search(pattern, kText, &group) || group.text != kGroup1 ||
      regex::Search(pattern, kMissText)) {
    state.SkipWithError("wrong search result");
    return false;
  }
  return true;
}

void SearchKeptPattern(benchmark::State& state, CompiledPattern::Engine engine) {
  const auto pattern = CompiledPattern::Create(kPattern, engine);
  if (!Verify(state, *pattern)) return;
  for (auto _ : state) {
    RegexGroup group;
    benchmark::DoNotOptimize(regex::Search(*pattern, kText, &group));
    benchmark::DoNotOptimize(group);
  }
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
  if (!Verify(state, regex::Compile(pattern))) return;
  for (auto _ : state) {
    RegexGroup group;
    benchmark::DoNotOptimize(regex::Search(pattern, kText, &group));
    benchmark::DoNotOptimize(group);
  }
}

void BM_SearchByPatternTextNoMatch(benchmark::State& state) {
  const std::string pattern(kPattern);
  if (!Verify(state, regex::Compile(pattern))) return;
  for (auto _ : state) benchmark::DoNotOptimize(regex::Search(pattern, kMissText));
}

void BM_ExtractByPatternText(benchmark::State& state) {
  const std::string pattern(kPattern);
  if (regex::Extract(pattern, kText) != kGroup1) {
    state.SkipWithError("wrong extraction");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(regex::Extract(pattern, kText));
}

void BM_CacheLookup(benchmark::State& state) {
  const std::string pattern(kPattern);
  regex::Compile(pattern);
  for (auto _ : state) benchmark::DoNotOptimize(&regex::Compile(pattern));
}

BENCHMARK(BM_SearchKeptPatternJit);
BENCHMARK(BM_SearchKeptPatternInterpreter);
BENCHMARK(BM_SearchByPatternText);
BENCHMARK(BM_SearchByPatternTextNoMatch);
BENCHMARK(BM_ExtractByPatternText);
BENCHMARK(BM_CacheLookup);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("compiler", __VERSION__);
#ifdef __OPTIMIZE__
  benchmark::AddCustomContext("optimisation", "on");
#else
  benchmark::AddCustomContext("optimisation", "OFF: figures are not representative");
#endif
  benchmark::AddCustomContext("pattern", std::string(kPattern));
  benchmark::AddCustomContext("text", std::string(kText));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
