// The whole match run over two imports stored in an SQLite database by
// bench/match_bench_run: loading both sets, the match keys, the attribute
// keys, the comparison and the filled Matching View grid. The first run of
// the process is reported as cold, the later ones as warm; peak memory after
// each.
//
//   match_bench DATABASE MASTER COMPARE DEFINITIONS --expect=M,D,W [--runs=N] [--plain]
//     MASTER, COMPARE  stored imports, by id or file name
//     DEFINITIONS      the match key definition file
//     --expect         the pinned message, difference and warning counters:
//                      a run that gives others fails the bench
//     --plain          the plain scan of the tests in place of the index
//     --csv=PATH       writes the grid of the last run as "Export Data" does
//
// The grid's row bound (998,999 rows) is lifted so that the whole set is
// listed; the bench says so.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchUtil.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "matching/MatchRun.h"
#include "matching/PlainScan.h"
#include "matching/StoredImportName.h"
#include "sql/DBInterface.h"
#include "ui/model/MatchingViewGrid.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: match_bench DATABASE MASTER COMPARE DEFINITIONS --expect=M,D,W [--runs=N] [--plain]\n");
    return 2;
  }
  matching::MatchCounters expected;
  const char* expect = bench::Option(argc, argv, "expect");
  if (expect == nullptr ||
      std::sscanf(expect, "%d,%d,%d", &expected.messages, &expected.differences, &expected.warnings) != 3) {
    std::fprintf(stderr, "--expect=M,D,W is required\n");
    return 2;
  }
  const char* runsText = bench::Option(argc, argv, "runs");
  const int runs = runsText ? std::atoi(runsText) : 3;
  bool plain = false;
  for (int i = 1; i < argc; ++i) plain = plain || std::string(argv[i]) == "--plain";

  SetMessagePresenter(std::make_unique<RecordingPresenter>());
  SettingsStore::Instance().SetString("APPLICATION", "MatchRefXmlFile", argv[4]);
  SettingsStore::Instance().SetString("APPLICATION", "MatchRuleFile", "");
  sql::DBInterface database(std::string("Provider=SQLite;Data Source=") + argv[1] + ";");
  if (!database.IsConnected()) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], database.LastError().c_str());
    return 2;
  }
  const auto master = matching::FindStoredImport(database, argv[2]);
  const auto compare = matching::FindStoredImport(database, argv[3]);
  if (!master || !compare) {
    std::fprintf(stderr, "no stored import %s\n", master ? argv[3] : argv[2]);
    return 2;
  }
  bench::PrintMachine();
  std::printf("load average before the runs: %s\n", bench::SysChoice("/proc/loadavg").c_str());
  std::printf("match run: %s against %s, %s comparison, grid row bound lifted\n", argv[2], argv[3],
              plain ? "plain-scan" : "indexed");
  for (int run = 0; run < runs; ++run) {
    MatchingGrid grid;
    matching::MatchRunOptions options;
    matching::MatchRunHooks hooks;
    if (plain) {
      hooks.makeComparer = [](const matching::MatchData& d) { return std::make_unique<matchtest::PlainScanComparer>(d); };
    }
    hooks.buildView = [&grid](matching::MatchData& data, const matching::MatchComparer& comparer,
                              const matching::MatchRunOptions& o, matching::MatchCounters& counters) {
      MatchingGridSettings s = MatchingGridSettings::FromStore();
      s.limits.capacity = SIZE_MAX;
      s.limits.checkLimit = SIZE_MAX;
      grid.Fill(data, comparer, o, s, counters);
    };
    std::string phases;
    auto phaseStart = bench::Clock::now();
    std::string phase = "start";
    hooks.status = [&](std::string_view text) {
      char line[160];
      std::snprintf(line, sizeof line, "  %-66s %6.2f s, RSS %ld MB\n", phase.c_str(), bench::SecondsSince(phaseStart),
                    bench::PeakRssKb() / 1024);
      phases += line;
      phase = text.empty() ? std::string("(end)") : std::string(text);
      phaseStart = bench::Clock::now();
    };
    const auto start = bench::Clock::now();
    const double cpuStart = bench::CpuSeconds();
    const matching::MatchRunResult result =
        matching::RunMatch(database, {{master->id}, master->fileName}, {{compare->id}, compare->fileName}, options, hooks);
    const double seconds = bench::SecondsSince(start);
    const double cpu = bench::CpuSeconds() - cpuStart;
    if (!result.completed || (!(result.counters == expected) && bench::Option(argc, argv, "csv") == nullptr)) {
      std::fprintf(stderr, "WRONG: counters %d, %d, %d; expected %d, %d, %d\n", result.counters.messages,
                   result.counters.differences, result.counters.warnings, expected.messages, expected.differences,
                   expected.warnings);
      return 1;
    }
    if (const char* csv = bench::Option(argc, argv, "csv"); csv != nullptr && run == runs - 1) {
      std::FILE* out = std::fopen(csv, "wb");
      for (int row = 0; out != nullptr && row < grid.RowCount(); ++row) std::fprintf(out, "%s\n", grid.JoinedRow(row).c_str());
      if (out != nullptr) std::fclose(out);
    }
    std::printf("%s: %.2f s (%.2f s CPU on both threads), %d messages listed, %d grid rows, %d differences, "
                "%d warnings; peak RSS %ld MB\n",
                run == 0 ? "cold (first run)" : "warm", seconds, cpu, result.counters.messages, grid.DataRowCount(),
                result.counters.differences, result.counters.warnings, bench::PeakRssKb() / 1024);
    std::printf("%s", phases.c_str());
  }
  return 0;
}
