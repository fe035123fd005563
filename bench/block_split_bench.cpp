// Block splitting speed and memory: reads one large message file with
// BlockParser::ReadSwiftFile (default options: wrapper removal on, no filter,
// no limit) and reports MB/s, messages/s and peak memory.
//
//   block_split_bench [--runs=N] [FILE]
//
// FILE defaults to the generator's 100,000-message mix (made in $TMPDIR when
// missing). Every run's list is checked before any figure is printed: for
// the default input against the pinned reference below (message and type
// counts, bytes of each block kind, a hash of every block text with the
// message's type, offset and length); for another file against the first
// run. The first run in the fresh process (cold) is reported apart from the
// N further ones (warm, default 5: best and median).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchUtil.h"
#include "blocks/BlockParser.h"

namespace {

// The default input, split: worked out from the generator's file by a
// separate script (blocks cut at "{1:", "{2:", "{3:", "{4:" ... "-}" and
// "{5:"; a message's offset counts from 1 and points just after the "{" of
// "{1:", its length runs from there to the end of block 5), not by the
// splitter.
const bench::Figures kReference = {
    {"records", 100000},       {"broken", 0},              {"MT103", 33334},
    {"MT940", 33333},          {"MT540", 33333},           {"block1_bytes", 2900000},
    {"block2_bytes", 2100000}, {"block3_bytes", 2266712},  {"block4_bytes", 35088128},
    {"block5_bytes", 2200000}, {"hash", 0x8250217b091ff9faULL},
};

bench::Figures Describe(const SwiftRawMessageList& list) {
  std::uint64_t types[3] = {0, 0, 0};
  std::uint64_t bytes[5] = {0, 0, 0, 0, 0};
  std::uint64_t broken = 0;
  bench::Hash hash;
  for (const SwiftRawMessage& m : list) {
    if (m.broken) ++broken;
    hash.AddNumber(m.broken ? 1 : 0);
    if (m.messageType == "103") ++types[0];
    if (m.messageType == "940") ++types[1];
    if (m.messageType == "540") ++types[2];
    hash.AddField(m.messageType);
    hash.AddNumber(m.startOffset);
    hash.AddNumber(m.length);
    int k = 0;
    for (const auto* block : {&m.basicHeaderBlock, &m.applicationHeaderBlock, &m.userHeaderBlock,
                              &m.textBlock, &m.trailerBlock}) {
      if (*block) {
        bytes[k] += (*block)->size();
        hash.AddField(**block);
      } else {
        hash.AddField("<absent>");
      }
      ++k;
    }
  }
  return {{"records", static_cast<std::uint64_t>(list.count())},
          {"broken", broken},
          {"MT103", types[0]},
          {"MT940", types[1]},
          {"MT540", types[2]},
          {"block1_bytes", bytes[0]},
          {"block2_bytes", bytes[1]},
          {"block3_bytes", bytes[2]},
          {"block4_bytes", bytes[3]},
          {"block5_bytes", bytes[4]},
          {"hash", hash.value()}};
}

}  // namespace

int main(int argc, char** argv) {
  const char* runsOption = bench::Option(argc, argv, "runs");
  const int runs = runsOption != nullptr ? std::atoi(runsOption) : 5;
  bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;
  const double megabytes = static_cast<double>(input.facts.bytes) / 1e6;
  const SplitOptions options;
  std::printf("feeds: the whole file to ReadSwiftFile with the default split options, %d warm runs\n", runs);

  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings wall;
  bench::Timings cpu;
  long coldPeakKb = 0;
  std::size_t listBytes = 0;
  int messages = 0;
  const long rssBefore = bench::PeakRssKb();
  for (int run = 0; run <= runs; ++run) {
    BlockParser parser;
    SwiftRawMessageList list;
    const double cpuStart = bench::CpuSeconds();
    const auto start = bench::Clock::now();
    const int result = parser.ReadSwiftFile(input.path, list, options);
    const double seconds = bench::SecondsSince(start);
    const double cpuSeconds = bench::CpuSeconds() - cpuStart;
    if (result != 0) {
      std::fprintf(stderr, "ReadSwiftFile returned %d\n", result);
      return 1;
    }
    const std::string what = run == 0 ? "cold run" : "warm run " + std::to_string(run);
    if (!check.Check(what.c_str(), Describe(list))) return 1;
    messages = list.count();
    if (run == 0) {
      wall.cold = seconds;
      cpu.cold = cpuSeconds;
      coldPeakKb = bench::PeakRssKb();
      listBytes = list.MemoryUsed();
    } else {
      wall.warm.push_back(seconds);
      cpu.warm.push_back(cpuSeconds);
    }
  }

  std::printf("result: %d messages, as the reference%s\n", messages,
              input.isDefault ? "" : " of the first run (no pinned reference for this input)");
  std::printf("cold (first run in this process): %.1f ms: %.0f MB/s, %.0f messages/s (cpu %.1f ms)\n",
              wall.cold * 1e3, megabytes / wall.cold, messages / wall.cold, cpu.cold * 1e3);
  if (!wall.warm.empty()) {
    std::printf(
        "warm (%zu runs): best %.1f ms: %.0f MB/s, %.0f messages/s; median %.1f ms: %.0f MB/s (cpu best %.1f "
        "ms)\n",
        wall.warm.size(), wall.Best() * 1e3, megabytes / wall.Best(), messages / wall.Best(),
        wall.Median() * 1e3, megabytes / wall.Median(), cpu.Best() * 1e3);
  }
  std::printf(
      "memory: peak RSS %.1f MB after the cold run (%.1f MB before it), %.2f x the file; the list holds %.1f "
      "MB\n",
      coldPeakKb / 1024.0, rssBefore / 1024.0, coldPeakKb * 1024.0 / static_cast<double>(input.facts.bytes),
      static_cast<double>(listBytes) / 1e6);
  return 0;
}
