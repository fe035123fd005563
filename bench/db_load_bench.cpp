// Reading a stored import back (LoadImport) from an SQLite database that
// bench/db_store_bench filled with the generated mix: messages/s of the first
// (cold) and of later (warm) loads, and peak memory.
//
//   db_load_bench DATABASE N
//
// A load counts only when it gives all N messages in file order with the
// mix's types (MT103, MT940, MT540 in turn) and the import's counts.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchUtil.h"
#include "db/ImportReader.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace {

bool Check(const SwiftImport& import, int n) {
  if (static_cast<int>(import.messages.size()) != n || import.messageCount != n) {
    std::fprintf(stderr, "WRONG: %zu messages loaded, %d counted, expected %d\n", import.messages.size(),
                 import.messageCount, n);
    return false;
  }
  static const char* const kTypes[] = {"MT103", "MT940", "MT540"};
  for (int i = 0; i < n; ++i) {
    if (import.messages[static_cast<std::size_t>(i)].messageType != kTypes[i % 3]) {
      std::fprintf(stderr, "WRONG: message %d is %s, expected %s\n", i + 1,
                   import.messages[static_cast<std::size_t>(i)].messageType.c_str(), kTypes[i % 3]);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: db_load_bench DATABASE N\n");
    return 2;
  }
  const int n = std::atoi(argv[2]);
  sql::DBInterface database(std::string("Provider=SQLite;Data Source=") + argv[1] + ";");
  if (!database.IsConnected()) {
    std::fprintf(stderr, "cannot open %s: %s\n", argv[1], database.LastError().c_str());
    return 2;
  }
  std::string importId;
  {
    sql::DBSpLink link(database.Connection());
    link.Call("SELECT IMPId FROM tImport");
    if (!link.Next()) {
      std::fprintf(stderr, "no import in %s\n", argv[1]);
      return 2;
    }
    importId = link.Text("IMPId");
  }
  db::ImportReader reader(database);
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const SwiftImport import = reader.LoadImport(importId);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!Check(import, n)) return 1;
    std::printf("LoadImport %s: %d messages in %.2f s, %.0f messages/s, peak RSS %ld MB\n",
                run == 0 ? "cold (first)" : "warm", n, seconds, n / seconds, bench::PeakRssKb() / 1024);
  }
  return 0;
}
