// The process-wide cache of compiled patterns behind regex::Compile.
//
// Entries are created once, under a mutex, and never freed, so references to
// them stay valid for the whole process (also while other statics are torn
// down). Each thread keeps a lock-free index of the entries it has looked up;
// only its first look-up of a pattern takes the mutex.
#include <mutex>
#include <unordered_map>

#include "base/Regex.h"

namespace {

struct CacheEntry {
  std::string text;
  std::unique_ptr<CompiledPattern> pattern;  // null when the text is invalid
  std::string error;                         // the engine's text when invalid
};

// Keys view the entry's own text, which never moves.
using Index = std::unordered_map<std::string_view, const CacheEntry*>;

const CacheEntry& SharedEntry(std::string_view text) {
  static std::mutex& mutex = *new std::mutex;
  static auto& entries = *new std::unordered_map<std::string_view, std::unique_ptr<CacheEntry>>;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = entries.find(text);
  if (found != entries.end()) return *found->second;
  auto entry = std::make_unique<CacheEntry>();
  entry->text = std::string(text);
  try {
    entry->pattern = CompiledPattern::Create(entry->text);
  } catch (const RegexError& e) {
    entry->error = e.what();
  }
  const CacheEntry& result = *entry;
  entries.emplace(result.text, std::move(entry));
  return result;
}

const CacheEntry& Entry(std::string_view text) {
  thread_local Index index;
  auto found = index.find(text);
  if (found != index.end()) return *found->second;
  const CacheEntry& entry = SharedEntry(text);
  index.emplace(entry.text, &entry);
  return entry;
}

}  // namespace

namespace regex {

const CompiledPattern& Compile(std::string_view pattern) {
  const CacheEntry& entry = Entry(pattern);
  if (!entry.pattern) throw RegexError(entry.error);
  return *entry.pattern;
}

bool Search(std::string_view pattern, std::string_view text) {
  return Search(Compile(pattern), text);
}

bool Search(std::string_view pattern, std::string_view text, RegexGroup* group1) {
  return Search(Compile(pattern), text, group1);
}

std::string Extract(std::string_view pattern, std::string_view text) {
  return Extract(Compile(pattern), text);
}

}  // namespace regex
