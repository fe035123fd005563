// Full validation of the generator's 100,000-message mix with the two rule
// sources: the shipped rule files (FormatDataBase 0) and the shipped SQLite
// format database SR21Format.db (FormatDataBase 1), and the time each takes
// to load the first message type's rule set.
//
//   format_database_bench [--runs=N] [--threads=T] [FILE]
//
// Each source runs in a fresh process of its own: the parser is made (which
// loads MT101, the first type, and for the database opens it), then one cold
// parse (MT103, MT540 and MT940 loaded on their first message) and N warm
// parses (default 3) with every rule set loaded. Then, in the same process,
// fresh loaders time the first load of the rule sets of MT103, MT540 and
// MT940 alone. Every parse is checked against the reference parse_bench
// pins for the same input (the same checks are on) before any figure is
// printed; the warm medians of the two sources are then compared. Last, both
// sources in one process, their warm parses interleaved round by round (the
// fairer comparison on a machine others use too).
// T worker threads (default 1). Rule files: $QV_RULE_DIR, else the build
// tree's; the database beside them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchProfile.h"
#include "BenchUtil.h"
#include "base/Platform.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "import/SwiftParser.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"

namespace {

// parse_bench's reference of the default input, and its description of a parse.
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

void UseSource(int source) {
  bench::UseShippedRules("format_database_bench");
  SettingsStore& s = SettingsStore::Instance();
  s.SetString("PARSER", "CheckCurrencyCodes", "1");
  s.SetString("PARSER", "CheckDecimalPlaces", "1");
  s.SetString("PARSER", "CheckLengthOfNumberFields", "1");
  s.SetString("PARSER", "CheckForValidChars", "1");
  s.SetString("PARSER", "CheckBlockSyntax", "1");
  // The parameter file of the profile names the database beside the rule files.
  const std::string profile = platform::Env("XDG_CONFIG_HOME") + "/";
  const std::string rules = s.GetString("APPLICATION", "PathToRuleFiles");
  std::FILE* ini = std::fopen((profile + "Quorvale.ini").c_str(), "w");
  if (ini == nullptr) {
    std::perror("Quorvale.ini");
    std::exit(2);
  }
  std::fprintf(ini, "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=%s/SR21Format.db;\n",
               rules.c_str());
  std::fclose(ini);
  s.SetString("APPLICATION", "InstallDirectory", profile);
  SParams::ResetForTest();
  s.SetInt("APPLICATION", "FormatDataBase", source);
}

const char* SourceName(int source) { return source == 0 ? "rule files" : "format database"; }

// The first load of one type's rule set with a fresh loader (database: an
// open connection, as the parser keeps one), in ms.
double FirstLoadMs(int source, const std::string& type) {
  RuleSet rules;
  if (source == 0) {
    FileFormatLoader loader;
    loader.ConfigureFromSettings();
    const auto start = bench::Clock::now();
    const int rows = loader.LoadRuleSet(type, "", rules);
    const double ms = bench::SecondsSince(start) * 1e3;
    return rows > 0 ? ms : -1;
  }
  DBFormat& database = DBFormat::GetInstance();
  const auto start = bench::Clock::now();
  const int rows = database.LoadRuleSet(type, "", rules);
  const double ms = bench::SecondsSince(start) * 1e3;
  return rows > 0 ? ms : -1;
}

int Measure(const bench::Input& input, int source, int threads, int runs) {
  UseSource(source);
  ParserSettings settings = ParserSettings::Read();
  settings.threads = threads;
  const auto made = bench::Clock::now();
  SwiftParser parser(settings);
  const double construction = bench::SecondsSince(made);
  const char* name = SourceName(source);

  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings wall;
  int messages = 0;
  for (int run = 0; run <= runs; ++run) {
    SwiftImport import;
    const auto start = bench::Clock::now();
    const int result = parser.ParseFile(import, input.path);
    const double seconds = bench::SecondsSince(start);
    if (result != 0) {
      std::fprintf(stderr, "ParseFile returned %d\n", result);
      return 1;
    }
    const std::string what = std::string(name) + (run == 0 ? ", cold run" : ", warm run " + std::to_string(run));
    if (!check.Check(what.c_str(), Describe(import))) return 1;
    messages = import.messageCount;
    if (run == 0) {
      wall.cold = seconds;
    } else {
      wall.warm.push_back(seconds);
    }
  }
  std::printf("%s: parser made (first type MT101 loaded%s) in %.1f ms\n", name,
              source == 0 ? "" : ", database opened", construction * 1e3);
  for (const char* type : {"MT103", "MT540", "MT940"}) {
    std::printf("%s: first load of the %s rule set alone: %.1f ms\n", name, type, FirstLoadMs(source, type));
  }
  std::printf("%s: cold (rule sets loaded on first use): %.3f s, %.0f messages/s\n", name, wall.cold,
              messages / wall.cold);
  if (!wall.warm.empty()) {
    std::printf("%s: warm (%zu runs, rule sets loaded): best %.3f s, median %.3f s, %.0f messages/s\n", name,
                wall.warm.size(), wall.Best(), wall.Median(), messages / wall.Median());
  }
  std::printf("RESULT %d %.9f %.9f %.9f %d\n", source, wall.cold, wall.Best(), wall.Median(), messages);
  return 0;
}

// Both sources in this process, rule sets loaded by one untimed parse each,
// then `runs` rounds of one timed parse per source, the order alternating
// between rounds, so that a neighbour's load on the machine falls on both.
int Interleaved(const bench::Input& input, int threads, int runs) {
  UseSource(0);
  ParserSettings settings = ParserSettings::Read();
  settings.threads = threads;
  SwiftParser files(settings);
  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", 1);
  settings = ParserSettings::Read();
  settings.threads = threads;
  SwiftParser database(settings);
  SwiftParser* parsers[2] = {&files, &database};
  bench::ResultCheck check(input.isDefault, kReference);
  bench::Timings wall[2];
  bench::Timings cpu[2];
  int messages = 0;
  for (int round = 0; round <= runs; ++round) {
    for (int i = 0; i < 2; ++i) {
      const int source = round % 2 == 0 ? i : 1 - i;
      SwiftImport import;
      const double cpuStart = bench::CpuSeconds();
      const auto start = bench::Clock::now();
      if (parsers[source]->ParseFile(import, input.path) != 0) return 1;
      const double seconds = bench::SecondsSince(start);
      const double cpuSeconds = bench::CpuSeconds() - cpuStart;
      const std::string what = std::string(SourceName(source)) + ", interleaved round " + std::to_string(round);
      if (!check.Check(what.c_str(), Describe(import))) return 1;
      messages = import.messageCount;
      if (round == 0) {
        wall[source].cold = seconds;  // loads the rule sets; not compared
        cpu[source].cold = cpuSeconds;
      } else {
        wall[source].warm.push_back(seconds);
        cpu[source].warm.push_back(cpuSeconds);
      }
    }
  }
  for (int source = 0; source < 2; ++source) {
    std::printf(
        "interleaved, %s (%d rounds, rule sets loaded): best %.3f s, median %.3f s, %.0f messages/s; cpu best "
        "%.3f s, median %.3f s\n",
        SourceName(source), runs, wall[source].Best(), wall[source].Median(), messages / wall[source].Median(),
        cpu[source].Best(), cpu[source].Median());
  }
  std::printf(
      "interleaved: format database vs rule files: wall best %+.1f %%, median %+.1f %%; cpu best %+.1f %%, median "
      "%+.1f %%\n",
      (wall[1].Best() / wall[0].Best() - 1) * 100, (wall[1].Median() / wall[0].Median() - 1) * 100,
      (cpu[1].Best() / cpu[0].Best() - 1) * 100, (cpu[1].Median() / cpu[0].Median() - 1) * 100);
  return 0;
}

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
  const char* threadsOption = bench::Option(argc, argv, "threads");
  const int threads = threadsOption != nullptr ? std::atoi(threadsOption) : 1;
  const char* childOption = bench::Option(argc, argv, "child");
  if (childOption == nullptr) bench::PrintMachine();
  bench::Input input;
  if (!bench::OpenInput(bench::Operand(argc, argv), &input)) return 2;
  if (childOption != nullptr) return Measure(input, std::atoi(childOption), threads, runs);

  std::printf("feeds: the whole file to SwiftParser::ParseFile with %d worker thread(s), currency, decimal place, "
              "number length, character set and block syntax checks on; %d warm runs per source\n",
              threads, runs);
  std::fflush(stdout);
  double median[2] = {0, 0};
  double cold[2] = {0, 0};
  for (int source = 0; source < 2; ++source) {
    const std::string command = "'" + SelfPath() + "' --child=" + std::to_string(source) +
                                " --threads=" + std::to_string(threads) + " --runs=" + std::to_string(runs) + " '" +
                                input.path + "'";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
      std::perror("popen");
      return 2;
    }
    char line[4096];
    bool haveResult = false;
    while (std::fgets(line, sizeof line, out) != nullptr) {
      int which = 0;
      double best = 0;
      int messages = 0;
      if (std::sscanf(line, "RESULT %d %lf %lf %lf %d", &which, &cold[source], &best, &median[source], &messages) == 5) {
        haveResult = true;
        continue;
      }
      if (std::string_view(line).rfind("input: ", 0) == 0) continue;
      std::fputs(line, stdout);
    }
    if (pclose(out) != 0 || !haveResult) {
      std::fprintf(stderr, "the run with the %s failed: no figures\n", SourceName(source));
      return 1;
    }
  }
  std::printf("separate processes: format database vs rule files: warm median %+.1f %%, cold %+.1f %%\n",
              (median[1] / median[0] - 1) * 100, (cold[1] / cold[0] - 1) * 100);
  std::fflush(stdout);
  return Interleaved(input, threads, runs);
}
