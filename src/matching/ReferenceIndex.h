// ReferenceIndex: the reference set of a run, indexed for the comparison.
//
// - Messages by match key (exact, non-empty keys), in reference order.
// - Per message, built on first use as a candidate: its attributes depth
//   first (attribute and line record), their keys by a hash without regard to
//   ASCII letter case (the exact pass), and the keys cut before their last "_"
//   by a case-sensitive hash, in depth-first order within equal hashes (the
//   counterparts). Hashes only narrow the search: every hit is compared.
//
// Not thread-safe: lookups build per-message tables on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "matching/MatchData.h"
#include "matching/MatchTypes.h"

namespace matching {

class ReferenceIndex {
 public:
  explicit ReferenceIndex(const MatchSet& reference);
  ~ReferenceIndex();

  // The reference messages with this non-empty key, in order; empty for "".
  std::span<const std::uint32_t> Candidates(std::string_view matchKey) const;

  struct Attribute {
    std::uint32_t attribute;  // record index
    std::uint32_t line;       // record index of its line
  };
  // Depth first.
  std::span<const Attribute> Attributes(std::uint32_t message) const;
  // An attribute of the message has the key (ASCII case ignored).
  bool HasKeyIgnoringCase(std::uint32_t message, std::string_view key) const;
  // Appends the lines of the message's attributes whose cut key equals cut.
  void AppendLinesWithCutKey(std::uint32_t message, std::string_view cut, std::uint64_t cutHash,
                             std::vector<LineRef>& lines) const;

  static std::uint64_t Hash(std::string_view text);
  static std::uint64_t HashIgnoringCase(std::string_view text);

 private:
  struct MessageTables;
  const MessageTables& Tables(std::uint32_t message) const;

  const MatchSet& reference_;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> byKey_;
  mutable std::vector<std::unique_ptr<MessageTables>> tables_;
};

// The key before its last "_"; false when it has none.
inline bool CutKey(std::string_view key, std::string_view* cut) {
  const std::size_t last = key.rfind('_');
  if (last == std::string_view::npos) return false;
  *cut = key.substr(0, last);
  return true;
}

}  // namespace matching
