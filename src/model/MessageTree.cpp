#include "model/MessageTree.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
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
// Entries live in fixed segments that never move, so At reads without a lock
// while another thread interns (under the table's mutex).
template <class T, class Hash>
class InternTable {
 public:
  InternTable() { Intern(T{}); }
  std::uint32_t Intern(const T& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto next = static_cast<std::uint32_t>(size_.load(std::memory_order_relaxed));
    auto [at, added] = index_.emplace(value, next);
    if (!added) return at->second;
    const std::size_t segment = next >> kSegmentBits;
    if (segment >= kSegments) throw std::length_error("too many distinct item descriptions");
    if (segments_[segment].load(std::memory_order_relaxed) == nullptr) {
      segments_[segment].store(new T[kSegmentSize], std::memory_order_release);
    }
    segments_[segment].load(std::memory_order_relaxed)[next & (kSegmentSize - 1)] = value;
    size_.store(next + 1, std::memory_order_release);
    return next;
  }
  const T& At(std::uint32_t index) const noexcept {
    if (index >= size_.load(std::memory_order_acquire)) index = 0;
    return segments_[index >> kSegmentBits].load(std::memory_order_acquire)[index & (kSegmentSize - 1)];
  }

 private:
  static constexpr std::size_t kSegmentBits = 12;
  static constexpr std::size_t kSegmentSize = std::size_t{1} << kSegmentBits;
  static constexpr std::size_t kSegments = 4096;

  std::mutex mutex_;
  std::atomic<std::size_t> size_{0};
  std::array<std::atomic<T*>, kSegments> segments_{};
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
