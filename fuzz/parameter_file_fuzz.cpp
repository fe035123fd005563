// Parameter file lines: arbitrary bytes must give entries or nothing, never a crash.
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzScratch.h"
#include "base/SParams.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("parameter_file_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.empty()) return 0;
  std::FILE* f = fmemopen(text.data(), text.size(), "r");
  if (!f) return 0;
  const auto entries = SParams::ParseFile(f, "fuzz.ini");
  std::fclose(f);
  for (const auto& e : entries) {
    if (e.key.empty() || e.key.size() > 99 || e.value.size() > 999) __builtin_trap();
  }
  return 0;
}
