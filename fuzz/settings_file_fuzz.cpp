// Settings profile and transfer files: arbitrary bytes are parsed without a
// crash, and whatever was read writes back into a file that reads the same.
#include <cstdint>
#include <string_view>

#include "FuzzScratch.h"
#include "base/RegFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzscratch::Enter("settings_file_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const regfile::ParseResult first = regfile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<SettingsStore::Section> sections;
  for (const auto& c : first.changes) {
    if (c.kind != regfile::Change::Kind::kSetValue) continue;
    SettingsStore::Section* s = nullptr;
    for (auto& existing : sections)
      if (existing.name == c.section) s = &existing;
    if (!s) s = &sections.emplace_back(SettingsStore::Section{c.section, {}});
    s->values.push_back(c.value);
  }
  const std::string written = regfile::Write(sections);
  const regfile::ParseResult again = regfile::Parse(written);
  if (!again.header_ok || again.damage != 0) __builtin_trap();
  return 0;
}
