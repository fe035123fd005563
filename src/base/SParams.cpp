/*
 * Loads the parameter file into a flat list of section, key and value entries, held by one lazily
 * created instance per process. Instance() creates it and runs Load, which takes the path from the
 * settings store, writes DefaultText when the file cannot be opened, and hands the open file to
 * ParseFile. Lookup then scans the stored list.
 */
#include "base/SParams.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/LogSink.h"
#include "base/Platform.h"
#include "base/SException.h"
#include "base/SettingsStore.h"

namespace {

// The log texts in ParseFile repeat these two limits as 999 and 99.
constexpr size_t kMaxLine = 999;
constexpr size_t kMaxKey = 99;

// Function-local so the pointer exists before its first use; ResetForTest empties it so the next
// Instance() reloads.
std::unique_ptr<SParams>& Storage() {
  static std::unique_ptr<SParams> instance;
  return instance;
}

// Used for values only; the key scan stops on space and tab alone, so a '\r' stays out of keys
// only because '=' comes first.
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads one line of at most kMaxLine characters; the rest of a longer line is
// skipped (and reported) instead of being read as further lines.
bool ReadLine(std::FILE* f, std::string* line, bool* cut) {
  line->clear();
  *cut = false;
  int c;
  bool any = false;
  // A last line without a newline still counts, and an empty line returns true so reading goes on;
  // only end of file with nothing read stops the loop.
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') return true;
    if (line->size() < kMaxLine) {
      line->push_back(static_cast<char>(c));
    } else {
      *cut = true;
    }
  }
  return any;
}

}  // namespace

SParams& SParams::Instance() {
  auto& s = Storage();
  if (!s) {
    s.reset(new SParams());
    // If Load throws, the instance stays stored with no entries, and a later call returns it
    // without loading again.
    s->Load();
  }
  return *s;
}

void SParams::ResetForTest() { Storage().reset(); }

std::string SParams::DefaultText() {
  return "[APPLICATION]\n"
         "LogFile = ./TessaronLog.txt\n"
         "\n"
         "[DATABASE]\n"
         "Timeout =          600\n"
         "ConnectionString = Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
         platform::DataFolder() + "/SwiftImport.mdb;\n"
         // The shipped format database beside the rule files of the install folder.
         "ConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=rules/SR21Format.db;\n";
}

void SParams::Load() {
  const std::string install = SettingsStore::Instance().GetString("APPLICATION", "InstallDirectory");
  // No separator is added, so "/opt/q/" gives "/opt/q/Quorvale.ini" while "/opt/q" would give
  // "/opt/qQuorvale.ini".
  path_ = install.empty() ? std::string("./Quorvale.ini") : install + "Quorvale.ini";

  std::FILE* f = std::fopen(path_.c_str(), "r");
  if (!f) {
    // If the default text cannot be written, the reopen below fails too and the exception is
    // raised.
    if (std::FILE* out = std::fopen(path_.c_str(), "w")) {
      const std::string text = DefaultText();
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
    }
    f = std::fopen(path_.c_str(), "r");
  }
  if (!f) {
    std::printf("Can't open parameter file %s\n", path_.c_str());
    std::fflush(stdout);
    throw SException("Can't open parameter file " + path_, "SParams", 95);
  }
  entries_ = ParseFile(f, path_);
  std::fclose(f);
}

std::vector<ParameterEntry> SParams::ParseFile(std::FILE* f, const std::string& path) {
  std::vector<ParameterEntry> entries;
  std::string section;
  std::string line;
  bool cut = false;
  bool reportedCut = false;
  bool reportedKey = false;
  while (ReadLine(f, &line, &cut)) {
    if (cut && !reportedCut) {
      // Reported once per file, however many lines are cut.
      logsink::Write("Parameter file " + path + ": a line longer than 999 characters was cut.");
      reportedCut = true;
    }
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      // A header without ']' leaves the current section unchanged; any text after ']' is ignored.
      if (close != std::string::npos) section = line.substr(1, close - 1);
      continue;
    }
    const size_t eq = line.find('=');
    // A line without '=', or with nothing after it such as "key =", gives no entry.
    if (eq == std::string::npos || eq + 1 >= line.size()) continue;
    // The key is the first blank-delimited word before the "=".
    size_t kb = 0;
    while (kb < eq && (line[kb] == ' ' || line[kb] == '\t')) ++kb;
    // "  Time out = 5" gives the key "Time"; the other words before '=' are dropped.
    size_t ke = kb;
    while (ke < eq && line[ke] != ' ' && line[ke] != '\t') ++ke;
    if (ke == kb) continue;
    if (ke - kb > kMaxKey) {
      if (!reportedKey) {
        logsink::Write("Parameter file " + path + ": a key longer than 99 characters was ignored.");
        reportedKey = true;
      }
      continue;
    }
    std::string key = line.substr(kb, ke - kb);
    // A key starting with '#' or ';' marks a comment line that happens to contain '='.
    if (key[0] == '#' || key[0] == ';') continue;

    size_t vb = eq + 1;
    size_t ve = line.size();
    while (vb < ve && IsTrimmed(line[vb])) ++vb;
    while (ve > vb && IsTrimmed(line[ve - 1])) --ve;
    if (vb == ve) continue;
    std::string value = line.substr(vb, ve - vb);
    // The value "" (two quotes) loses its first quote here and keeps the second, the only
    // character left.
    if (value[0] == '"') value.erase(0, 1);
    // A closing quote goes unless it is the only character kept.
    if (value.size() > 1 && value.back() == '"') value.pop_back();
    try {
      entries.push_back({section, std::move(key), std::move(value)});
    } catch (const std::bad_alloc&) {
      std::printf("Error: No system memory available.\n");
      // The entries read so far are kept and returned.
      break;
    }
  }
  return entries;
}

std::string SParams::Lookup(const std::string& section, const std::string& key, bool& found) const {
  // Names compare exactly, case included, and the first match wins, so a key repeated later in the
  // same section is never returned.
  for (const auto& e : entries_) {
    if (e.section == section && e.key == key) {
      found = true;
      return e.value;
    }
  }
  found = false;
  return {};
}
