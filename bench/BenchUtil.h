// What every benchmark program shares: the machine and build it names before
// any figure, the default input (the generator's 100,000-message mix, made
// when missing and recognised by its size and hash), a content hash, the
// check of results against a pinned reference, and cold/warm timing.
//
// A benchmark prints a figure only after the result it timed matched the
// reference; on a mismatch it prints what it expected and what it got, and
// exits with status 1. Header only, Linux only.
#pragma once

#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef QV_BENCH_BUILD_TYPE
#define QV_BENCH_BUILD_TYPE "unknown"
#endif
#ifndef QV_BENCH_CXX_FLAGS
#define QV_BENCH_CXX_FLAGS ""
#endif

namespace bench {

// ---- the machine ---------------------------------------------------------

// Peak resident set size of this process so far, in kB.
inline long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// User plus system time of this process so far, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The chosen word of a /sys setting such as "always [madvise] never".
inline std::string SysChoice(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  const auto open = line.find('[');
  const auto close = line.find(']', open);
  if (open == std::string::npos || close == std::string::npos) return line.empty() ? "unknown" : line;
  return line.substr(open + 1, close - open - 1);
}

inline bool Optimised() {
#if defined(__OPTIMIZE__) && defined(NDEBUG)
  return true;
#else
  return false;
#endif
}

// Two lines: the machine, then the compiler and the build.
inline void PrintMachine() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  const int usableCores = sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : -1;
  utsname system{};
  uname(&system);
  std::printf(
      "machine: %s; %ld cores online, %d usable by this process; Linux %s; transparent huge pages: %s\n",
      CpuModel().c_str(), sysconf(_SC_NPROCESSORS_ONLN), usableCores, system.release,
      SysChoice("/sys/kernel/mm/transparent_hugepage/enabled").c_str());
  std::printf("build: %s %s, %s build, flags \"%s\"%s\n",
#if defined(__clang__)
              "clang",
#else
              "g++",
#endif
              __VERSION__, QV_BENCH_BUILD_TYPE, QV_BENCH_CXX_FLAGS,
              Optimised() ? "" : "; NOT OPTIMISED (or assertions on): the figures are not representative");
}

// ---- content hash --------------------------------------------------------

// FNV-1a, 64 bits, over bytes fed in order: a file hashes the same whether it
// is fed whole or in pieces.
class Hash {
 public:
  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      value_ ^= static_cast<unsigned char>(c);
      value_ *= 0x100000001b3ULL;
    }
  }
  // A number as decimal text and a separator, so that "1","23" and "12","3"
  // differ.
  void AddNumber(long long n) {
    Add(std::to_string(n));
    Add("\x1f");
  }
  // A text and a separator.
  void AddField(std::string_view text) {
    Add(text);
    Add("\x1f");
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

struct FileFacts {
  bool readable = false;
  std::uint64_t bytes = 0;
  std::uint64_t hash = 0;
};

inline FileFacts HashFile(const std::string& path) {
  FileFacts facts;
  std::ifstream in(path, std::ios::binary);
  if (!in) return facts;
  Hash hash;
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<std::size_t>(in.gcount());
    hash.Add(std::string_view(buffer.data(), n));
    facts.bytes += n;
  }
  facts.readable = true;
  facts.hash = hash.value();
  return facts;
}

// ---- the default input ---------------------------------------------------

// `node gen.js 100000 FILE mix`: the generator is seeded, so the file is the
// same on every machine (sha256 c94b2169ba242a49fd73139e318f25e942508956035ff9bae15b615da01160f3).
inline constexpr int kDefaultMessages = 100000;
inline constexpr std::uint64_t kDefaultInputBytes = 44754840;
inline constexpr std::uint64_t kDefaultInputHash = 0x37be303432ea1a8dULL;

struct Input {
  std::string path;
  FileFacts facts;
  bool isDefault = false;  // the pinned references apply
};

// The file given, or the default input in $TMPDIR (generated when missing).
// Returns false (after saying why) when there is no usable input.
inline bool OpenInput(const char* given, Input* input) {
  if (given != nullptr) {
    input->path = given;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    input->path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorvale-bench-mix-100000.fin";
    if (access(input->path.c_str(), R_OK) != 0) {
      std::printf("generating %s ...\n", input->path.c_str());
      const std::string command =
          "node '" QV_SHARED_DIR "/bench/gen.js' 100000 '" + input->path + "' mix 2>/dev/null";
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "cannot generate %s (needs node and %s/bench/gen.js)\n", input->path.c_str(),
                     QV_SHARED_DIR);
        return false;
      }
    }
  }
  input->facts = HashFile(input->path);
  if (!input->facts.readable) {
    std::fprintf(stderr, "cannot read %s\n", input->path.c_str());
    return false;
  }
  input->isDefault = input->facts.bytes == kDefaultInputBytes && input->facts.hash == kDefaultInputHash;
  std::printf("input: %s, %.1f MB (%" PRIu64 " bytes, hash %016" PRIx64 ")%s\n", input->path.c_str(),
              static_cast<double>(input->facts.bytes) / 1e6, input->facts.bytes, input->facts.hash,
              input->isDefault
                  ? ": the default generated mix of 100,000 messages, reference checked"
                  : ": NOT the default input (gen.js 100000 FILE mix): the pinned reference is not "
                    "checked, only that every run gives the same result");
  if (given == nullptr && !input->isDefault) {
    std::fprintf(stderr, "the generated default input differs from the pinned one; delete %s and retry\n",
                 input->path.c_str());
    return false;
  }
  return true;
}

// ---- results and their reference ----------------------------------------

// Named figures that describe a result (counts, sizes, hashes).
struct Figure {
  const char* name;
  std::uint64_t value;
};
using Figures = std::vector<Figure>;

// Compares figure by figure; prints every difference. `what` says which run.
inline bool SameFigures(const char* what, const Figures& expected, const Figures& got) {
  bool same = expected.size() == got.size();
  for (std::size_t i = 0; i < expected.size() && i < got.size(); ++i) {
    if (expected[i].value == got[i].value) continue;
    same = false;
    std::fprintf(stderr,
                 "MISMATCH (%s) %s: expected %" PRIu64 " (0x%" PRIx64 "), got %" PRIu64 " (0x%" PRIx64 ")\n",
                 what, expected[i].name, expected[i].value, expected[i].value, got[i].value, got[i].value);
  }
  if (expected.size() != got.size()) std::fprintf(stderr, "MISMATCH (%s): figure lists differ\n", what);
  return same;
}

inline void PrintFigures(const char* label, const Figures& figures) {
  std::printf("%s:", label);
  for (const Figure& f : figures) std::printf(" %s=%" PRIu64, f.name, f.value);
  std::printf("\n");
}

// Checks a run's result: against the pinned reference for the default input,
// else against the first run's. Prints expected and got on a mismatch.
class ResultCheck {
 public:
  ResultCheck(bool pinned, Figures reference) : pinned_(pinned), reference_(std::move(reference)) {}

  bool Check(const char* what, const Figures& got) {
    if (!pinned_ && !haveFirst_) {
      reference_ = got;
      haveFirst_ = true;
      PrintFigures("result (not checked against a reference)", got);
      return true;
    }
    if (!SameFigures(what, reference_, got)) {
      std::fprintf(stderr, "%s: the result is wrong; no figure is reported\n", what);
      return false;
    }
    return true;
  }

 private:
  bool pinned_;
  bool haveFirst_ = false;
  Figures reference_;
};

// ---- timing ----------------------------------------------------------------

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The first run in a fresh process apart from the further ones.
struct Timings {
  double cold = 0;
  std::vector<double> warm;

  double Best() const { return warm.empty() ? cold : *std::min_element(warm.begin(), warm.end()); }
  double Median() const {
    if (warm.empty()) return cold;
    std::vector<double> sorted = warm;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// "--name=value" of the arguments, or nullptr.
inline const char* Option(int argc, char** argv, const char* name) {
  const std::string prefix = std::string("--") + name + "=";
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]).substr(0, prefix.size()) == prefix) return argv[i] + prefix.size();
  }
  return nullptr;
}

// The first argument that is not an option, or nullptr.
inline const char* Operand(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') return argv[i];
  }
  return nullptr;
}

}  // namespace bench
