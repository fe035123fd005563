#include "parser/model/MessageTree.h"

#include <functional>
#include <unordered_set>

namespace {

struct SpecHash {
  std::size_t operator()(const ItemSpec& s) const noexcept {
    std::size_t h = std::hash<SharedText>()(s.tag);
    for (SharedText t : {s.tagNo, s.name, s.shortDescription, s.longDescription}) {
      h = h * 1000003u ^ std::hash<SharedText>()(t);
    }
    return h;
  }
};

}  // namespace

const ItemSpec* ItemSpec::Intern(const ItemSpec& spec) {
  // Never destroyed, like the shared texts it points to; node-based, so
  // interned specs never move.
  static auto* pool = new std::unordered_set<ItemSpec, SpecHash>;
  return &*pool->insert(spec).first;
}
