#include "base/SharedText.h"

#include <ostream>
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

}  // namespace

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  Pool& pool = ThePool();
  auto found = pool.find(text);
  if (found == pool.end()) found = pool.emplace(text).first;
  text_ = &*found;
}

std::size_t SharedText::PoolSize() { return ThePool().size(); }

const std::string& SharedText::Empty() noexcept {
  static const std::string* empty = new std::string;
  return *empty;
}

std::ostream& operator<<(std::ostream& out, SharedText text) { return out << text.str(); }
