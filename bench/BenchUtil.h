// Process facts the benchmark programs print next to their figures: peak
// resident memory and the processor model. Header only, Linux only; an
// unreadable /proc/cpuinfo gives "unknown".
#pragma once

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace bench {

// Peak resident set size of this process so far, in kB.
inline long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

inline std::string CpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

}  // namespace bench
