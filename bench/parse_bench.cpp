// Full parse of a large message file (MT103, MT940, MT540) with the compiled
// SR21 rule base: splitting, header checks, text block state machine, field
// formats, qualifiers and attribute decomposition of every field, all messages
// kept in the import. Prints messages/s and peak memory (ru_maxrss).
//
// Usage: parse_bench [FILE] [RUNS]
//   FILE  message file; default: $TMPDIR/parse_bench_100k.fin, generated with
//         node <shared>/bench/gen.js 100000 FILE mix when missing
//   RUNS  timed runs (best is reported); default 3
// Rule files: $QV_RULE_DIR, else <program folder>/../share/quorvale/rules/.
// The settings profile is a fresh temporary folder (XDG_CONFIG_HOME).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

#include "base/Platform.h"
#include "base/SettingsStore.h"
#include "import/SwiftParser.h"

#ifndef QV_BENCH_FLAGS
#ifdef NDEBUG
#define QV_BENCH_FLAGS "NDEBUG"
#else
#define QV_BENCH_FLAGS "assertions on"
#endif
#endif

namespace {

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string CpuName() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tmp = platform::TempFolder();
  std::string file = argc > 1 ? argv[1] : tmp + "/parse_bench_100k.fin";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (!platform::FileExists(file)) {
    const std::string command = "node " QV_SHARED_DIR "/bench/gen.js 100000 '" + file + "' mix >/dev/null";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "cannot generate %s\n", file.c_str());
      return 1;
    }
  }
  std::string profile = tmp + "/parse_bench_XXXXXX";
  if (mkdtemp(profile.data()) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
  setenv("XDG_DATA_HOME", profile.c_str(), 1);

  std::string rules = platform::Env("QV_RULE_DIR");
  if (rules.empty()) rules = platform::ExecutableFolder() + "/../share/quorvale/rules/";
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("APPLICATION", "PathToRuleFiles", rules);
  s.SetString("PARSER", "StandardsRelease", "SR21");
  s.SetInt("APPLICATION", "FormatDataBase", 0);
  s.SetString("PARSER", "CheckCurrencyCodes", "1");
  s.SetString("PARSER", "CheckDecimalPlaces", "1");
  s.SetString("PARSER", "CheckLengthOfNumberFields", "1");
  s.SetString("PARSER", "CheckForValidChars", "1");
  s.SetString("PARSER", "CheckBlockSyntax", "1");

  std::printf("compiler: %s, flags: %s, optimised: %s\n", __VERSION__, QV_BENCH_FLAGS,
#ifdef __OPTIMIZE__
              "yes"
#else
              "NO (numbers are not meaningful)"
#endif
  );
  std::printf("cpu: %s\n", CpuName().c_str());
  std::printf("input: %s (%ld bytes)\n", file.c_str(),
              static_cast<long>(std::ifstream(file, std::ios::binary | std::ios::ate).tellg()));

  const long rssBefore = PeakRssKb();
  SwiftParser parser;
  SwiftImport import;
  double best = 1e30;
  double bestCpu = 0;
  long peakAfterFirst = 0;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    const int result = parser.ParseFile(import, file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run == 0) peakAfterFirst = PeakRssKb();
    if (result != 0 || import.messageCount == 0) {
      std::fprintf(stderr, "parse failed: result %d, %d messages\n", result, import.messageCount);
      return 1;
    }
    std::map<std::string, int> types;
    for (const SwiftParsedMessage& m : import.messages) ++types[m.messageType];
    std::printf("run %d: %d messages (%d rejected;", run + 1, import.messageCount, import.errorCount);
    for (const auto& [type, count] : types) std::printf(" %s %d", type.c_str(), count);
    std::printf(") in %.3f s wall, %.3f s cpu: %.0f messages/s\n", seconds, CpuSeconds() - cpu,
                import.messageCount / seconds);
    if (seconds < best) {
      best = seconds;
      bestCpu = CpuSeconds() - cpu;
    }
  }
  std::printf("best: %.0f messages/s (%.2f us per message, cpu %.3f s)\n", import.messageCount / best,
              best * 1e6 / import.messageCount, bestCpu);
  std::printf("peak memory: %.1f MB after the first run with %d messages held (%.1f MB before the parser)\n",
              peakAfterFirst / 1024.0, import.messageCount, rssBefore / 1024.0);
  if (import.errorCount > 0) {
    for (std::size_t i = 0; i < import.logLines.size() && i < 12; ++i) std::printf("  %s\n", import.logLines[i].c_str());
  }
  return 0;
}
