// Block splitting speed and memory: reads one large message file with
// BlockParser::ReadSwiftFile and reports MB/s, messages/s and peak memory.
//
//   block_split_bench FILE [--benchmark_... flags]
//
// Make FILE with `node ../shared/bench/gen.js 100000 FILE mix`. The first,
// cold run (a fresh process reading the file once, as the program does) is
// timed on its own and checked; then Google Benchmark repeats the read.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchUtil.h"
#include "blocks/BlockParser.h"

using bench::CpuModel;
using bench::PeakRssKb;

namespace {

// User and system time of the process so far: on a shared machine the wall
// clock also counts the time other programs had the processor.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The split is only worth timing when it is right: every message must have
// its basic header, application header and text block, and a type.
bool CheckResult(const SwiftRawMessageList& list, int result) {
  if (result != 0 || list.count() == 0) return false;
  for (const SwiftRawMessage& m : list) {
    if (!m.basicHeaderBlock || !m.applicationHeaderBlock || !m.textBlock || m.messageType.size() != 3 ||
        m.textBlock->substr(m.textBlock->size() - 2) != "-}" || m.length <= 0) {
      std::fprintf(stderr, "message %d is not what the generator writes\n", m.number);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [benchmark flags]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 2;
  }
  const double megabytes = static_cast<double>(info.st_size) / 1e6;
  const SplitOptions options;  // the defaults: wrapper removal on, no filter, no limit

#if defined(NDEBUG) && defined(__OPTIMIZE__)
  const char* build = "optimised";
#else
  const char* build = "NOT optimised (timings are not representative)";
#endif
  std::printf("compiler: %s, %s\nCPU: %s\nfile: %s, %.1f MB\n", __VERSION__, build, CpuModel().c_str(),
              path.c_str(), megabytes);

  const long rss_before = PeakRssKb();
  int messages = 0;
  {
    BlockParser parser;
    SwiftRawMessageList list;
    const double cpu_start = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int result = parser.ReadSwiftFile(path, list, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - cpu_start;
    if (!CheckResult(list, result)) {
      std::fprintf(stderr, "wrong split (result %d, %d messages)\n", result, list.count());
      return 1;
    }
    messages = list.count();
    const long peak = PeakRssKb();
    std::printf(
        "cold run: %d messages in %.1f ms: %.0f MB/s, %.0f messages/s\n"
        "  by processor time (%.1f ms user and system): %.0f MB/s, %.0f messages/s\n"
        "peak RSS %.1f MB (%.1f MB before the run), %.2f x file size; list holds %.1f MB\n",
        messages, seconds * 1e3, megabytes / seconds, messages / seconds, cpu * 1e3, megabytes / cpu,
        messages / cpu, peak / 1024.0, rss_before / 1024.0, peak * 1024.0 / static_cast<double>(info.st_size),
        static_cast<double>(list.MemoryUsed()) / 1e6);
  }

  benchmark::RegisterBenchmark(
      "ReadSwiftFile",
      [&](benchmark::State& state) {
        BlockParser parser;
        int count = 0;
        for (auto _ : state) {
          SwiftRawMessageList list;
          benchmark::DoNotOptimize(parser.ReadSwiftFile(path, list, options));
          count = list.count();
        }
        if (count != messages) state.SkipWithError("message count changed between runs");
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * info.st_size);
        state.counters["messages/s"] =
            benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                               benchmark::Counter::kIsRate);
      })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->MinTime(1.0)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("peak RSS over all runs: %.1f MB\n", PeakRssKb() / 1024.0);
  return 0;
}
