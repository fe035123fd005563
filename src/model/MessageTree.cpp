#include "model/MessageTree.h"

#include <deque>
#include <functional>
#include <unordered_map>

namespace {

std::size_t HashTexts(std::initializer_list<SharedText> texts) {
  std::size_t h = 0;
  for (SharedText t : texts) h = h * 1000003u ^ std::hash<SharedText>()(t);
  return h;
}

struct SpecHash {
  std::size_t operator()(const ItemSpec& s) const noexcept {
    return HashTexts({s.tag, s.tagNo, s.name, s.shortDescription, s.longDescription});
  }
};
struct LabelHash {
  std::size_t operator()(const AttributeLabel& l) const noexcept {
    return HashTexts({l.description, l.refKey});
  }
};

// Never destroyed: records anywhere may hold indexes. Entry 0 is the empty one.
template <class T, class Hash>
class InternTable {
 public:
  InternTable() {
    entries_.emplace_back();
    index_.emplace(T{}, 0);
  }
  std::uint32_t Intern(const T& value) {
    auto [at, added] = index_.emplace(value, static_cast<std::uint32_t>(entries_.size()));
    if (added) entries_.push_back(value);
    return at->second;
  }
  const T& At(std::uint32_t index) const noexcept { return index < entries_.size() ? entries_[index] : entries_[0]; }

 private:
  std::deque<T> entries_;
  std::unordered_map<T, std::uint32_t, Hash> index_;
};

InternTable<ItemSpec, SpecHash>& Specs() {
  static auto* table = new InternTable<ItemSpec, SpecHash>;
  return *table;
}
InternTable<AttributeLabel, LabelHash>& Labels() {
  static auto* table = new InternTable<AttributeLabel, LabelHash>;
  return *table;
}

}  // namespace

std::uint32_t ItemSpec::Intern(const ItemSpec& spec) { return Specs().Intern(spec); }
const ItemSpec& ItemSpec::At(std::uint32_t index) noexcept { return Specs().At(index); }

std::uint32_t AttributeLabel::Intern(const AttributeLabel& label) { return Labels().Intern(label); }
const AttributeLabel& AttributeLabel::At(std::uint32_t index) noexcept { return Labels().At(index); }
