#include "base/SharedText.h"

#include <mutex>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

namespace {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
};
struct TextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};
using Pool = std::unordered_set<std::string, TextHash, TextEqual>;

// Never destroyed: SharedTexts in other static objects may outlive any
// destruction order. Node-based, so interned strings never move.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

std::mutex& PoolMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

const std::string* Intern(std::string_view text) {
  std::lock_guard<std::mutex> lock(PoolMutex());
  Pool& pool = ThePool();
  auto found = pool.find(text);
  if (found == pool.end()) found = pool.emplace(text).first;
  return &*found;
}

}  // namespace

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  // Each thread remembers the texts it interned; only its first look-up of a
  // text takes the pool's lock. Keys view the pooled text, which never moves.
  thread_local std::unordered_map<std::string_view, const std::string*> seen;
  auto found = seen.find(text);
  if (found != seen.end()) {
    text_ = found->second;
    return;
  }
  text_ = Intern(text);
  seen.emplace(*text_, text_);
}

std::size_t SharedText::PoolSize() {
  std::lock_guard<std::mutex> lock(PoolMutex());
  return ThePool().size();
}

const std::string& SharedText::Empty() noexcept {
  static const std::string* empty = new std::string;
  return *empty;
}

std::ostream& operator<<(std::ostream& out, SharedText text) { return out << text.str(); }
